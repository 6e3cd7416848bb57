#include "core/user_folders.h"

#include <cstdlib>

namespace kavro {
namespace {

// An absolute path from the environment; relative ones are ignored, as the
// XDG base directory rules ask.
const char* AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value == '/' ? value : nullptr;
}

} // namespace

std::filesystem::path KavroDataFolder() {
  if (const char* data = AbsoluteFromEnvironment("XDG_DATA_HOME"))
    return std::filesystem::path(data) / "kavro";
  if (const char* home = AbsoluteFromEnvironment("HOME"))
    return std::filesystem::path(home) / ".local" / "share" / "kavro";
  return {};
}

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

} // namespace kavro
