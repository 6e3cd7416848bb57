#pragma once

#include <string>

namespace kavro {

// Whether an open failed because the user may not use the device (EACCES,
// EPERM), which the user can mend, unlike a device that is gone or busy.
bool IsPermissionError(int error);

// The group whose members may open the device: its own group when the group
// may read and write it, else "dialout", the group of serial ports on Debian
// and most other systems.
std::string PortGroup(const std::string& devicePath);

// What to tell a user who may not open the device, in words they can act on:
// "you have no permission to open /dev/ttyUSB0: add your user to the
// 'dialout' group (sudo usermod -aG dialout $USER) and log in again".
std::string NoPermissionText(const std::string& devicePath);

} // namespace kavro
