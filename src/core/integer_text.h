#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// The text-to-integer conversion of the places where a person types an
// address or a value (the peek and poke windows, kavro, vorn-sim): spaces
// around it, an optional sign, then decimal digits, or hexadecimal digits
// after "$" or "0x". Hexadecimal is taken as 32 bits, so "$FFFFFFFF" is
// -1. Anything else, or a number beyond 32 bits, is no number. The settings
// file's integers follow the same rule.
std::optional<int32_t> IntegerFromText(std::string_view text);

// What the user is told when a text is no number: "'x' is not a valid
// integer value".
std::string NotAnIntegerText(std::string_view text);

} // namespace kavro
