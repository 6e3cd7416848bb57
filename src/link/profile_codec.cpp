/*
 * Converts between the configuration window's typed fields, the Profile record and the fifteen
 * quantities written to the altimeter, and computes the barometric counts for an altitude. Typed
 * text is read by LeadingInteger and LeadingReal, ProfileFromFields builds a Profile and derives
 * each altitude's counts, and ProfileWireQuantities turns delays into 5 ms counts and splits
 * two-byte fields into high and low quantities. The Fits checks let the window reject what two
 * bytes cannot hold.
 */
#include "link/profile_codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace kavro {
namespace {

// Truncates toward zero and holds values beyond the integer's range at its
// ends (NaN gives 0), so that no field text can make the conversion undefined.
int32_t TruncateToInt32(double value) {
  if (std::isnan(value))
    return 0;
  // 3e9 stays at 2147483647 and -2.7 gives -2; INT32_MIN and INT32_MAX are exact as doubles, so
  // the clamped value converts without overflow.
  return static_cast<int32_t>(std::clamp(std::trunc(value), double{INT32_MIN}, double{INT32_MAX}));
}

} // namespace

// 1.5 s gives 300; 0.0049 s gives 0.98, truncated to 0.
int32_t FiveMsCount(double seconds) {
  return TruncateToInt32(200.0 * seconds);
}

bool FiveMsCountFits(double seconds) {
  const int32_t count = FiveMsCount(seconds);
  // isfinite rejects NaN, whose count of 0 would pass the range check. 327.675 s gives 65535 and
  // fits, 327.68 s gives 65536 and does not; -0.004 s truncates to 0 and fits.
  return std::isfinite(seconds) && count >= 0 && count <= 0xFFFF;
}

float LatchTimeFromCount(uint16_t count) {
  // 100 counts give 0.5 s.
  return static_cast<float>(0.005 * (count == 0xFFFF ? 50 : count));
}

std::array<int32_t, kProfileBytes> ProfileWireQuantities(const Profile& p) {
  // A 1.5 s delay becomes 300, sent as high 1 and low 44.
  const int32_t apogeeDelay = FiveMsCount(p.ApogeeDelay);
  const int32_t mainDelay = FiveMsCount(p.MainDelay);
  return {p.SampleRate,
          p.ApogeeMode,
          HighQuantity(apogeeDelay),
          LowQuantity(apogeeDelay),
          HighQuantity(p.ApogeeAltitude),
          LowQuantity(p.ApogeeAltitude),
          HighQuantity(p.ApogeeBaroCounts),
          LowQuantity(p.ApogeeBaroCounts),
          p.MainMode,
          HighQuantity(mainDelay),
          LowQuantity(mainDelay),
          HighQuantity(p.MainAltitude),
          LowQuantity(p.MainAltitude),
          HighQuantity(p.MainBaroCounts),
          LowQuantity(p.MainBaroCounts)};
}

int32_t BaroCountsForAltitude(int32_t altitudeFeet) {
  // Above 145366 ft the standard atmosphere has no pressure left (the base
  // would turn negative and the power NaN): the counts stay at those of zero
  // pressure.
  const double base = std::max(0.0, 1.0 - 6.879166410131085e-06 * altitudeFeet);
  // At 0 ft the base is 1, so 101.325 kPa, 4.605 V and 943.1 counts, truncated to 943.
  const double pressureKpa = 101.325 * std::pow(base, 5.255302600323726);
  const double volts = (0.01059 * pressureKpa - 0.152) * 5.0;
  return TruncateToInt32(0.2 * volts * 1024);
}

bool ProfileAltitudeFits(int32_t altitudeFeet) {
  const int32_t counts = BaroCountsForAltitude(altitudeFeet);
  // The altitude range alone is not enough: the counts fall below zero above
  // kHighestProfileAltitudeFeet, well inside 0..65535.
  return altitudeFeet >= 0 && altitudeFeet <= 0xFFFF && counts >= 0 && counts <= 0xFFFF;
}

int SampleRateIndex(int32_t rate) {
  // A linear search: 50 gives 2, 30 gives -1.
  for (size_t i = 0; i < kSampleRates.size(); ++i)
    if (kSampleRates[i] == rate)
      return static_cast<int>(i);
  return -1;
}

int32_t LeadingInteger(const std::string& text) {
  // strtol skips leading spaces and stops at the first non-digit: "12ft" gives 12, "ft" and ""
  // give 0.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

double LeadingReal(const std::string& text) {
  // Only decimal numbers count: strtod would also take hexadecimal and "inf".
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i, ++digits;
  }
  // A lone sign or point, such as "-" or ".", has no digits and reads as 0.0.
  if (digits == 0)
    return 0.0;
  // An exponent counts only with a digit after it: "2e" reads 2, "2e-3x" reads 0.002.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
      i = j;
    }
  }
  // from_chars reads a point whatever the process locale says.
  if (text[start] == '+')
    ++start;
  double value = 0.0;
  // The '+' is skipped above because from_chars takes only a '-' sign; the range ends at i, so
  // trailing text such as a unit is ignored.
  std::from_chars(text.data() + start, text.data() + i, value);
  return value;
}

std::string RealToText(double value) {
  std::string text = fmt::format("{:.15g}", value);
  // A negative zero is shown as "0", not "-0".
  return text == "-0" ? "0" : text;
}

std::string DelayStepUp(const std::string& text) {
  // "799.95" becomes "800.0"; text without a number reads as 0 and gives "0.1". The %.15g form
  // hides the rounding error of adding 0.1.
  double delay = LeadingReal(text) + 0.1;
  return delay >= 800 ? "800.0" : RealToText(delay);
}

std::string DelayStepDown(const std::string& text) {
  double delay = LeadingReal(text) - 0.1;
  // "0.05" would go to -0.05 and is held at "0.0".
  return delay <= 0 ? "0.0" : RealToText(delay);
}

Profile ProfileFromFields(const Profile1Fields& fields) {
  Profile p;
  // at throws std::out_of_range for any rateIndex outside 0..4, including the -1 of
  // SampleRateIndex.
  p.SampleRate = kSampleRates.at(static_cast<size_t>(fields.rateIndex));
  // The first page has fixed trigger modes; its delays and apogee altitude stay at zero.
  p.ApogeeMode = kApogee;
  p.MainMode = kAltitudeDown;
  p.MainAltitude = LeadingInteger(fields.mainAltitude);
  p.MainBaroCounts = BaroCountsForAltitude(p.MainAltitude);
  return p;
}

Profile ProfileFromFields(const Profile2Fields& fields) {
  Profile p;
  p.SampleRate = kSampleRates.at(static_cast<size_t>(fields.rateIndex));
  p.ApogeeMode = fields.apogeeMode;
  // The delay is read in double precision and then rounded to the float that Profile holds.
  p.ApogeeDelay = static_cast<float>(LeadingReal(fields.apogeeDelay));
  p.ApogeeAltitude = LeadingInteger(fields.apogeeAltitude);
  p.ApogeeBaroCounts = BaroCountsForAltitude(p.ApogeeAltitude);
  p.MainMode = fields.mainMode;
  p.MainDelay = static_cast<float>(LeadingReal(fields.mainDelay));
  p.MainAltitude = LeadingInteger(fields.mainAltitude);
  p.MainBaroCounts = BaroCountsForAltitude(p.MainAltitude);
  return p;
}

} // namespace kavro
