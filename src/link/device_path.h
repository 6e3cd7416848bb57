#pragma once

#include <string>

namespace kavro {

// The device a port name stands for. On POSIX systems a name that starts
// with "/" is a path, "COMn" is /dev/ttyS(n-1), any other name is
// /dev/NAME. On Windows a name that starts with "\\" is a path, any other
// name (COM5) is \\.\NAME, the form that reaches every COM port, COM10 and
// above too.
std::string DevicePathFor(const std::string& portName);

} // namespace kavro
