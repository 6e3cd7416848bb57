#pragma once

#include <string>

namespace kavro {

// The device a port name stands for: a name that starts with "/" is a path,
// "COMn" is /dev/ttyS(n-1), any other name is /dev/NAME.
std::string DevicePathFor(const std::string& portName);

} // namespace kavro
