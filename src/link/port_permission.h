#pragma once

#include <string>

namespace kavro {

// Whether an open failed because the user may not use the device (EACCES,
// EPERM on POSIX systems; ERROR_ACCESS_DENIED on Windows, which there mostly
// means that another program has the port open), which the user can mend,
// unlike a device that is gone.
bool IsPermissionError(int error);

// POSIX systems: the group whose members may open the device: its own group
// when the group may read and write it, else "dialout", the group of serial
// ports on Debian and most other systems.
std::string PortGroup(const std::string& devicePath);

// What to tell a user who may not open the device, in words they can act
// on. On POSIX systems: "you have no permission to open /dev/ttyUSB0: add
// your user to the 'dialout' group (sudo usermod -aG dialout $USER) and log
// in again". On Windows: "COM5 is in use by another program, or you may not
// open it: close the program that uses COM5 and try again".
std::string NoPermissionText(const std::string& devicePath);

// The same as a short note beside the port in a list of ports.
std::string NoPermissionNote(const std::string& devicePath);

} // namespace kavro
