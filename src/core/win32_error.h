#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// What Windows says an error code (GetLastError) means, as one line without
// the closing full stop, like strerror's texts: "Access is denied".
std::string Win32ErrorText(uint32_t code);

} // namespace kavro
