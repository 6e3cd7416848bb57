#include "link/port_names.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/emulator_registry.h"
#include "link/port_candidates.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

// Devices whose name starts with prefix, in natural order (ttyS2 before ttyS10).
std::vector<std::string> DevicesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0)
      found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return found;
}

// The links of the emulators that still run, as they announced them.
std::vector<std::string> RunningEmulatorLinks() {
  std::vector<std::string> links;
  for (const auto& entry : RegisteredEmulatorLinks()) {
    if (kill(entry.pid, 0) != 0 && errno == ESRCH)
      continue; // an emulator that ended without withdrawing its link
    links.push_back(entry.linkPath);
  }
  return links;
}

} // namespace

// Every device or link that may be a serial port, in the order offered:
// built-in ports, USB adapters, Bluetooth serial ports (radio modules at the
// field), the UARTs of single-board computers, then the stable links udev
// makes for each adapter.
std::vector<std::string> PortCandidates(const std::vector<std::string>& extraCandidates) {
  std::vector<std::string> candidates;
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM", "rfcomm", "ttyAMA", "ttyTHS"}) {
    auto devices = DevicesStartingWith("/dev", prefix);
    candidates.insert(candidates.end(), devices.begin(), devices.end());
  }
  for (const char* folder : {"/dev/serial/by-id", "/dev/serial/by-path"}) {
    auto links = DevicesStartingWith(folder, "");
    candidates.insert(candidates.end(), links.begin(), links.end());
  }
  auto emulators = RunningEmulatorLinks();
  candidates.insert(candidates.end(), emulators.begin(), emulators.end());
  candidates.insert(candidates.end(), extraCandidates.begin(), extraCandidates.end());
  return candidates;
}

PortProbe ProbePort(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return IsPermissionError(errno) ? PortProbe::Denied : PortProbe::Unusable;
  bool usable = flock(fd, LOCK_EX | LOCK_NB) == 0 && isatty(fd);
  close(fd);
  return usable ? PortProbe::Usable : PortProbe::Unusable;
}

PortPresence PresenceOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0)
    return PortPresence::Missing; // a dangling link too: the device behind it is gone
  if (access(path.c_str(), R_OK | W_OK) != 0 && IsPermissionError(errno))
    return PortPresence::Denied;
  return PortPresence::Present;
}

} // namespace kavro
