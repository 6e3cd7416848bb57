/*
 * Asks the system to format an error code's message, falling back to "error 123456" style text
 * when none comes back.
 */
#include "core/win32_error.h"

#include <windows.h>

namespace kavro {

std::string Win32ErrorText(uint32_t code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length)
                                                     : "error " + std::to_string(code);
  LocalFree(buffer);
  // Trims only the end, so "Access is denied.\r\n" becomes "Access is denied"; a full stop inside
  // the text stays.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

} // namespace kavro
