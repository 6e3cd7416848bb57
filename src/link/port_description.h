#pragma once

#include <string>
#include <vector>

namespace kavro {

class Tserial_event;

// A port offered for selection: the name handed to connect and what the
// system says the port is (empty when it says nothing).
struct PortEntry {
  std::string name;
  std::string description;
  // The port is there but this user may not open it; the description then
  // says how to get the permission.
  bool denied = false;
};

inline constexpr const char* kEmulatorDescription = "altimeter emulator";
inline constexpr const char* kBuiltInDescription = "built-in serial port";
inline constexpr const char* kNotPresentDescription = "not present";

// The ports the list holds whether or not they open now, so that the port in
// use is never out of reach after a hang-up: the configured port (the one
// the program connects to, selected in the dialog) and the last port that
// connected. Either may be empty.
struct RememberedPorts {
  std::string configured;
  std::string lastConnected;
};

// What a port is, so that a user with several adapters can tell them apart:
// "altimeter emulator" for the link or device of a running emulator; for a
// USB adapter its maker, model and serial number as sysfs gives them
// ("maker model, serial N"); "built-in serial port" for a port with a
// device that is not on USB; empty otherwise, and always empty on Windows.
// sysfsRoot is "/sys" but for tests.
std::string DescribePort(const std::string& portName, const std::string& sysfsRoot = "/sys");

// A port named by the user or remembered, checked without opening it:
// "not present" when the device is gone, the permission note when this user
// may not open it, else as DescribePort.
PortEntry CheckedPortEntry(const std::string& portName);

// The remembered ports first (the configured one, then the last one that
// connected), each checked; then the ports of EnumeratePorts, each
// described; then the ports this user may not open, described by what to do
// about it. A port appears once, under the first name it is found by.
std::vector<PortEntry> ListPorts(const Tserial_event* connected,
                                 const std::vector<std::string>& extraCandidates = {},
                                 const RememberedPorts& remembered = {});

} // namespace kavro
