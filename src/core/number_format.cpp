#include "core/number_format.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace kavro {
namespace {

template <typename Float> void AppendFixedValue(std::string& out, Float value, int decimals) {
  // std::to_chars ignores the locale; printf spells the non-finite values so.
  if (!std::isfinite(value)) {
    out +=
        std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    return;
  }
  char digits[5000]; // room for the longest long double in fixed notation
  auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  out.append(digits, result.ptr);
}

} // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  AppendFixedValue(out, value, decimals);
}

void AppendFixed(std::string& out, long double value, int decimals) {
  AppendFixedValue(out, value, decimals);
}

void AppendInteger(std::string& out, int64_t value) {
  const fmt::format_int digits(value);
  out.append(digits.data(), digits.size());
}

} // namespace kavro
