#include "link/port_description.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/emulator_registry.h"
#include "link/device_path.h"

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

} // namespace kavro
