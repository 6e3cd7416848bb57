#include "views/analysis/tinker_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/printf.h>

#include "core/number_format.h"

namespace kavro {

float CursorMetFromTime(double seconds) {
  if (!std::isfinite(seconds))
    return 0.0F;
  // The digits the axis label shows, without its group separators, read
  // back as the 32-bit float the cursor time is kept in.
  std::string digits;
  AppendFixed(digits, seconds, 3);
  float met = 0.0F;
  std::from_chars(digits.data(), digits.data() + digits.size(), met);
  return met;
}

int32_t SampleIndexAt(float met, float samplePeriod) {
  if (!(samplePeriod > 0.0F))
    return 0;
  const double quotient = static_cast<double>(met) / static_cast<double>(samplePeriod);
  if (std::isnan(quotient))
    return 0;
  // Neither the three-decimal time nor the period is exact in binary: a
  // time that reads as a sample's own (0.650 s at 0.05 s) can come out a
  // hair below that sample. The slack is far below the 0.01 sample that
  // separates two readable times, so it never reaches the next sample.
  constexpr double kReadingSlack = 0.005;
  const double index = std::trunc(quotient + (quotient < 0 ? -kReadingSlack : kReadingSlack));
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::clamp(index, kLowest, kHighest));
}

std::string PointTimeText(int32_t index, float samplePeriod) {
  return fmt::sprintf("%.3f", static_cast<double>(static_cast<float>(index) * samplePeriod));
}

std::string PointSampleText(int32_t index) {
  return fmt::sprintf("Data Point %d", index);
}

} // namespace kavro
