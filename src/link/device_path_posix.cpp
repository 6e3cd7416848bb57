/*
 * Maps a port name to a device path: paths pass through, COM names become /dev/ttyS(n-1), and
 * anything else gets /dev/ in front.
 */
#include "link/device_path.h"

#include <cctype>

namespace kavro {
namespace {

bool IsComName(const std::string& name, int& number) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
    return false;
  number = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    // A non-digit, or a value past 100000 before the next digit, rejects the name so int never
    // overflows; COM0 fails the final check and becomes /dev/COM0.
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 100000)
      return false;
    number = number * 10 + (name[i] - '0');
  }
  return number >= 1;
}

} // namespace

std::string DevicePathFor(const std::string& portName) {
  if (!portName.empty() && portName[0] == '/')
    return portName;
  int number = 0;
  if (IsComName(portName, number))
    return "/dev/ttyS" + std::to_string(number - 1);
  return "/dev/" + portName;
}

} // namespace kavro
