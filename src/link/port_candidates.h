#pragma once

#include <string>
#include <vector>

namespace kavro {

// Every name that may be a serial port, in the order offered, as the system
// lists them (see EnumeratePorts), then the extra candidates. Not yet tried.
std::vector<std::string> PortCandidates(const std::vector<std::string>& extraCandidates);

} // namespace kavro
