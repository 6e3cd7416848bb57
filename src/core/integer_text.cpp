/*
 * Parses typed integers by trimming surrounding whitespace, taking one optional sign, then
 * choosing base 16 after "$" or "0x" and base 10 otherwise. Digits accumulate in 64 bits, so an
 * over-long number is caught before it can wrap. A hexadecimal result is taken as a 32-bit
 * pattern, and a decimal result must fit int32_t.
 */
#include "core/integer_text.h"

#include <cctype>

namespace kavro {
namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  // Letters a to f always decode, so this check is what rejects them in decimal: 'a' gives 10,
  // which is not below 10.
  return value < base ? value : -1;
}

} // namespace

std::optional<int32_t> IntegerFromText(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // A bare sign or prefix, such as "-" or "$", leaves nothing and is no number.
  if (text.empty())
    return std::nullopt;
  // Decimal goes one past INT32_MAX for INT32_MIN; hexadecimal is 32 bits.
  const int64_t largest = base == 16 ? int64_t{0xFFFFFFFF} : int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0)
      return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > largest)
      return std::nullopt;
  }
  if (base == 16) {
    // Eight hexadecimal digits are a 32-bit pattern, taken as signed.
    const auto bits = static_cast<uint32_t>(magnitude);
    const auto value = static_cast<int32_t>(bits);
    // A sign on hexadecimal negates the pattern modulo 2^32. "-$1" gives 0xFFFFFFFF, which is -1,
    // and "-$FFFFFFFF" gives 1.
    return negative ? static_cast<int32_t>(0u - bits) : value;
  }
  if (negative)
    return static_cast<int32_t>(-magnitude);
  if (magnitude > INT32_MAX)
    return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

std::string NotAnIntegerText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace kavro
