#include "cli/json_float.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace kavro::cli {
namespace {

// The floats whose text comes from std::to_chars: |value| in [2^-40, 2^24),
// the range where the two were compared float by float.
constexpr uint32_t kFirstFastExponent = 87;
constexpr uint32_t kLastFastExponent = 150;

constexpr std::array<uint64_t, 15> kPowersOfFive = [] {
  std::array<uint64_t, 15> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// Whether the float's exact decimal value has at most ten significant
// digits: only such a float can lie halfway between two shortest spellings.
bool MayBeATie(uint32_t bits) {
  uint64_t significand = (bits & 0x7FFFFF) | 0x800000;
  int exponent = static_cast<int>((bits >> 23) & 0xFF) - 150;
  const int zeros = std::countr_zero(significand);
  significand >>= zeros;
  exponent += zeros;
  // significand * 2^exponent is significand * 5^-exponent / 10^-exponent.
  if (exponent >= 0 || -exponent >= static_cast<int>(kPowersOfFive.size()))
    return false;
  return significand * kPowersOfFive[static_cast<size_t>(-exponent)] < 10'000'000'000;
}

} // namespace

char* WriteJsonFloat(char* out, float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  const uint32_t exponentBits = (bits >> 23) & 0xFF;
  // The library's digit search (Grisu2) finds the same shortest digits as
  // std::to_chars, except at an exact tie between two of them, where it takes
  // the upper and std::to_chars the even one.
  if (exponentBits < kFirstFastExponent || exponentBits > kLastFastExponent || MayBeATie(bits))
    return nlohmann::detail::to_chars(out, out + 32, value);
  if (bits >> 31)
    *out++ = '-';
  // "d.ddde+XX", the digits and the exponent of the first one.
  char scientific[32];
  const char* end =
      std::to_chars(scientific, scientific + sizeof scientific,
                    std::bit_cast<float>(bits & 0x7FFFFFFF), std::chars_format::scientific)
          .ptr;
  const char* p = scientific;
  int digits = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.')
      out[digits++] = *p;
  int exponent = 0;
  for (const char* e = p + 2; e < end; ++e)
    exponent = exponent * 10 + (*e - '0');
  if (p[1] == '-')
    exponent = -exponent;
  // Laid out as the library lays out its own digits.
  return nlohmann::detail::dtoa_impl::format_buffer(out, digits, exponent - (digits - 1), -4,
                                                    std::numeric_limits<float>::digits10);
}

JsonFloatAppender::JsonFloatAppender() : entries_(std::make_unique<std::array<Entry, 2048>>()) {}

void JsonFloatAppender::Append(std::string& out, float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  Entry& entry = (*entries_)[(bits * 2654435761u) >> 21];
  if (entry.length == 0 || entry.bits != bits) {
    char text[32];
    const auto length = static_cast<size_t>(WriteJsonFloat(text, value) - text);
    if (length > sizeof entry.text) {
      out.append(text, length);
      return;
    }
    entry.bits = bits;
    entry.length = static_cast<uint8_t>(length);
    std::copy_n(text, length, entry.text);
  }
  out.append(entry.text, entry.length);
}

} // namespace kavro::cli
