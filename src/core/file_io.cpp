/*
 * Writes a byte vector atomically by viewing its bytes as characters for the string_view overload.
 */
#include "core/file_io.h"

namespace kavro {

Status WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace kavro
