#include "link/port_description.h"

namespace kavro {

// Windows tells little of a COM port short of SetupAPI's device properties;
// the port's name is what users know it by there, so no description is
// given.
std::string DescribePort(const std::string&, const std::string&) {
  return {};
}

} // namespace kavro
