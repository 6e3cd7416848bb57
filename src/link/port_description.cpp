/*
 * Builds the list of ports offered for selection, merging remembered ports, ports that open and
 * ports denied to this user, and keeping one entry per device by comparing both names and device
 * paths.
 */
#include "link/port_description.h"

#include <algorithm>

#include "link/port_names.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

// Whether a port of that name is listed already, perhaps by another name
// of the same device ("COM2" and "/dev/ttyS1").
bool Listed(const std::vector<PortEntry>& entries, const std::string& name) {
  // E.g. on POSIX "COM2" and "/dev/ttyS1" both map to /dev/ttyS1, so whichever came first is kept.
  const std::string device = DevicePathFor(name);
  return std::any_of(entries.begin(), entries.end(), [&](const PortEntry& entry) {
    return entry.name == name || DevicePathFor(entry.name) == device;
  });
}

} // namespace

PortEntry CheckedPortEntry(const std::string& portName) {
  const std::string device = DevicePathFor(portName);
  // Presence is judged on the device path without opening it; only a present port is described.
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
  // Empty names are skipped, and a lastConnected equal to configured is listed once.
  for (const std::string& name : {remembered.configured, remembered.lastConnected})
    if (!name.empty() && !Listed(entries, name))
      entries.push_back(CheckedPortEntry(name));
  for (std::string& name : EnumeratePorts(connected, extraCandidates))
    if (!Listed(entries, name)) {
      std::string description = DescribePort(name);
      entries.push_back({std::move(name), std::move(description)});
    }
  // Denied ports come last; a denied port already listed as remembered keeps its earlier entry.
  for (std::string& name : DeniedPorts(extraCandidates))
    if (!Listed(entries, name)) {
      std::string note = NoPermissionNote(name);
      entries.push_back({std::move(name), std::move(note), true});
    }
  return entries;
}

} // namespace kavro
