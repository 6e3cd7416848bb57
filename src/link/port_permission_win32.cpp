/*
 * Words the permission case for Windows, where an access-denied open is shown as a port in use.
 * The advice names the port by its COM name, not its device path.
 */
#include "link/port_permission.h"

#include <windows.h>

#include <fmt/format.h>

namespace kavro {
namespace {

// "COM5" for "\\.\COM5": the name the user knows the port by.
std::string PortNameOf(const std::string& devicePath) {
  return devicePath.starts_with("\\\\.\\") ? devicePath.substr(4) : devicePath;
}

} // namespace

bool IsPermissionError(int error) {
  return error == ERROR_ACCESS_DENIED;
}

std::string NoPermissionText(const std::string& devicePath) {
  const std::string port = PortNameOf(devicePath);
  return fmt::format("{} is in use by another program, or you may not open it: close the program "
                     "that uses {} and try again",
                     port, port);
}

// The note is the same for every port, so the path goes unused.
std::string NoPermissionNote(const std::string&) {
  return "in use by another program";
}

} // namespace kavro
