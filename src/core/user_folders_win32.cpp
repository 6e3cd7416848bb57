#include "core/user_folders.h"

#include <cstdlib>

namespace kavro {

std::filesystem::path KavroDataFolder() {
  // Not roaming: the logbook and the flights stay on the laptop they were
  // made on.
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != L'\0')
    return std::filesystem::path(local) / "kavro";
  return {};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_s(&local, &moment);
  return local;
}

} // namespace kavro
