/*
 * Finds ports by trial-opening each candidate: EnumeratePorts keeps those that open, DeniedPorts
 * those refused for permission.
 */
#include "link/port_names.h"

#include <algorithm>

#include "link/port_candidates.h"
#include "link/serial_event.h"

namespace kavro {

bool PortOpens(const std::string& path) {
  return ProbePort(path) == PortProbe::Usable;
}

std::vector<std::string> EnumeratePorts(const Tserial_event* connected,
                                        const std::vector<std::string>& extraCandidates) {
  std::vector<std::string> ports;
  std::string connectedPath;
  // A null or disconnected serial object adds nothing; otherwise its name goes first and its path
  // is kept to skip the matching candidate.
  if (connected != nullptr && connected->isConnected()) {
    ports.push_back(connected->getPortName());
    connectedPath = connected->getPortPath();
  }
  for (const auto& candidate : PortCandidates(extraCandidates)) {
    // Duplicates among candidates, such as an extra candidate already found, are skipped before
    // probing so each is opened at most once here.
    if (candidate == connectedPath ||
        std::find(ports.begin(), ports.end(), candidate) != ports.end())
      continue;
    if (PortOpens(candidate))
      ports.push_back(candidate);
  }
  return ports;
}

std::vector<std::string> DeniedPorts(const std::vector<std::string>& extraCandidates) {
  std::vector<std::string> denied;
  for (const auto& candidate : PortCandidates(extraCandidates))
    if (std::find(denied.begin(), denied.end(), candidate) == denied.end() &&
        ProbePort(candidate) == PortProbe::Denied)
      denied.push_back(candidate);
  return denied;
}

} // namespace kavro
