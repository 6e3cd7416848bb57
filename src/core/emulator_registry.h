#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "core/status.h"

namespace kavro {

// A running altimeter emulator announces the link to its pseudo-terminal in a
// folder of this user's, so that the port list can offer it: one file per
// emulator, named "<pid>-<n>" and holding the link's path.

// The folder: $XDG_RUNTIME_DIR/vorn-sim, or /tmp/vorn-sim-<uid> without that
// variable. It is created with mode 0700 when create is set and it is
// missing. Fails when it exists but is not a folder owned by this user that
// no one else may enter, so that no other user can slip paths into the list.
Status EmulatorRegistryFolder(bool create, std::string& folder);

// Registers a link for this process; entryPath receives the file to remove
// when the emulator stops.
Status RegisterEmulatorLink(const std::string& linkPath, std::string& entryPath);
void UnregisterEmulatorLink(const std::string& entryPath);

struct RegisteredLink {
  pid_t pid = 0;
  std::string linkPath;
};

// Every entry in the folder, in name order, whether or not its emulator still
// runs; none when the folder is missing or refused.
std::vector<RegisteredLink> RegisteredEmulatorLinks();

} // namespace kavro
