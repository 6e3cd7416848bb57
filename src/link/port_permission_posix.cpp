/*
 * Maps an open error to the permission case and words the advice for POSIX systems, naming the
 * group that may open the device. NoPermissionText and NoPermissionNote both ask PortGroup, which
 * reads the device's owner group with stat and getgrgid.
 */
#include "link/port_permission.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>

#include <fmt/format.h>

namespace kavro {

bool IsPermissionError(int error) {
  return error == EACCES || error == EPERM;
}

std::string PortGroup(const std::string& devicePath) {
  struct stat status {};
  // A device whose group may only read, or whose group id is 0, names no group worth joining; e.g.
  // crw-rw---- root:uucp gives "uucp", while crw------- falls back.
  if (stat(devicePath.c_str(), &status) == 0 &&
      (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) && status.st_gid != 0) {
    // getgrgid gives null when no group entry exists for the id, and that also falls back to
    // "dialout".
    if (const group* owner = getgrgid(status.st_gid); owner != nullptr && owner->gr_name != nullptr)
      return owner->gr_name;
  }
  return "dialout";
}

std::string NoPermissionText(const std::string& devicePath) {
  const std::string group = PortGroup(devicePath);
  return fmt::format("you have no permission to open {}: add your user to the '{}' group (sudo "
                     "usermod -aG {} $USER) and log in again",
                     devicePath, group, group);
}

std::string NoPermissionNote(const std::string& devicePath) {
  return fmt::format("no permission: add your user to the '{}' group and log in again",
                     PortGroup(devicePath));
}

} // namespace kavro
