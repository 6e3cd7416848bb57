#include "link/port_description.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "core/emulator_registry.h"
#include "link/port_names.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

// The path a name or link finally stands for; the name itself when it
// cannot be resolved.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

bool IsRunningEmulator(const fs::path& device) {
  for (const RegisteredLink& entry : RegisteredEmulatorLinks()) {
    if (kill(entry.pid, 0) != 0 && errno == ESRCH)
      continue;
    if (Resolved(entry.linkPath) == device)
      return true;
  }
  return false;
}

// The first line of a sysfs attribute; empty when there is none.
std::string Attribute(const fs::path& folder, const char* name) {
  std::ifstream in(folder / name);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
    line.pop_back();
  return line;
}

// The USB device above a tty's device folder (the tty hangs off one of the
// device's interfaces), described as "maker model, serial N".
std::string UsbDescription(fs::path folder, const fs::path& sysfsRoot) {
  for (int up = 0; up < 4 && folder.has_relative_path() && folder != sysfsRoot;
       ++up, folder = folder.parent_path()) {
    const std::string maker = Attribute(folder, "manufacturer");
    const std::string model = Attribute(folder, "product");
    if (maker.empty() && model.empty())
      continue;
    std::string text = maker.empty() || model.empty() ? maker + model : maker + " " + model;
    const std::string serial = Attribute(folder, "serial");
    if (!serial.empty())
      text += ", serial " + serial;
    return text;
  }
  return {};
}

std::string NoPermissionNote(const std::string& devicePath) {
  return fmt::format("no permission: add your user to the '{}' group and log in again",
                     PortGroup(devicePath));
}

// Whether a port of that name is listed already, perhaps by another name
// of the same device ("COM2" and "/dev/ttyS1").
bool Listed(const std::vector<PortEntry>& entries, const std::string& name) {
  const std::string device = DevicePathFor(name);
  return std::any_of(entries.begin(), entries.end(), [&](const PortEntry& entry) {
    return entry.name == name || DevicePathFor(entry.name) == device;
  });
}

} // namespace

std::string DescribePort(const std::string& portName, const std::string& sysfsRoot) {
  const fs::path device = Resolved(DevicePathFor(portName));
  if (IsRunningEmulator(device))
    return kEmulatorDescription;
  const fs::path root = Resolved(sysfsRoot);
  std::error_code error;
  const fs::path deviceFolder =
      fs::canonical(root / "class" / "tty" / device.filename() / "device", error);
  if (error)
    return {};
  std::string usb = UsbDescription(deviceFolder, root);
  return usb.empty() ? kBuiltInDescription : usb;
}

PortEntry CheckedPortEntry(const std::string& portName) {
  const std::string device = DevicePathFor(portName);
  switch (PresenceOf(device)) {
  case PortPresence::Missing:
    return {portName, kNotPresentDescription};
  case PortPresence::Denied:
    return {portName, NoPermissionNote(device), true};
  case PortPresence::Present:
    break;
  }
  return {portName, DescribePort(portName)};
}

std::vector<PortEntry> ListPorts(const Tserial_event* connected,
                                 const std::vector<std::string>& extraCandidates,
                                 const RememberedPorts& remembered) {
  std::vector<PortEntry> entries;
  for (const std::string& name : {remembered.configured, remembered.lastConnected})
    if (!name.empty() && !Listed(entries, name))
      entries.push_back(CheckedPortEntry(name));
  for (std::string& name : EnumeratePorts(connected, extraCandidates))
    if (!Listed(entries, name)) {
      std::string description = DescribePort(name);
      entries.push_back({std::move(name), std::move(description)});
    }
  for (std::string& name : DeniedPorts(extraCandidates))
    if (!Listed(entries, name)) {
      std::string note = NoPermissionNote(name);
      entries.push_back({std::move(name), std::move(note), true});
    }
  return entries;
}

} // namespace kavro
