#pragma once

#include <ctime>
#include <filesystem>

namespace kavro {

// The folder of this user's kavro data (the logbook, downloads that could
// not be saved where asked): $XDG_DATA_HOME/kavro, else
// ~/.local/share/kavro on POSIX systems; %LOCALAPPDATA%\kavro on Windows.
// Empty when the system names no such folder.
std::filesystem::path KavroDataFolder();

// The local time of a moment; safe to call from any thread.
std::tm LocalTime(std::time_t moment);

} // namespace kavro
