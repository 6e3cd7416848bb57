#include "link/device_path.h"

namespace kavro {

std::string DevicePathFor(const std::string& portName) {
  if (portName.starts_with("\\\\"))
    return portName;
  return "\\\\.\\" + portName;
}

} // namespace kavro
