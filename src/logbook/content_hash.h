#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kavro::logbook {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits: a
// flight file's identity, so that a moved, renamed or copied file is known
// again whatever its name.
std::string ContentHash(std::span<const uint8_t> bytes);

} // namespace kavro::logbook
