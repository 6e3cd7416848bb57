#include "core/csv_export.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/file_io.h"

namespace kavro {
namespace {

// G per ft/s/s: the reciprocal of 32.15, held in extended precision as the
// exported files have always used it.
constexpr long double kGsPerFootPerSecond2 = 0.03110419906687403L;
constexpr double kMetresPerFoot = 0.3048;

// Room for one line of either file, so a whole flight needs no regrowth.
constexpr std::size_t kRawLineBytes = 32;
constexpr std::size_t kInterpretedLineBytes = 56;

__extension__ typedef unsigned __int128 Uint128;

// Seconds since the first sample. The record holds the period in single
// precision; the index times that float is computed in double, where the
// product of a sample index and a float is exact.
double SampleTime(std::size_t index, float samplePeriod) {
  return static_cast<double>(index) * static_cast<double>(samplePeriod);
}

void AppendDecimal(std::string& out, Uint128 value) {
  if (value <= std::numeric_limits<uint64_t>::max()) {
    const fmt::format_int digits(static_cast<uint64_t>(value));
    out.append(digits.data(), digits.size());
    return;
  }
  char digits[40];
  char* end = digits + sizeof digits;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  out.append(begin, end);
}

// Appends mantissa x 2^-shift, with a minus sign when negative, rounded to
// `decimals` (0 to 3) digits after the point half to even from the exact
// binary value, as printf's "%.*f" and "%.*Lf" do whatever the locale. The
// whole part must fit in 128 bits.
void AppendRounded(std::string& out, bool negative, Uint128 mantissa, int shift, int decimals) {
  Uint128 whole = 0;
  uint64_t decimalPart = 0;
  if (shift <= 0) {
    whole = mantissa << -shift;
  } else if (shift < 128) {
    // mantissa x 1000 stays within 128 bits for both mantissa widths used.
    uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
      scale *= 10;
    Uint128 scaled = mantissa * scale;
    const Uint128 remainder = scaled & ((Uint128(1) << shift) - 1);
    const Uint128 half = Uint128(1) << (shift - 1);
    scaled >>= shift;
    if (remainder > half || (remainder == half && (scaled & 1) != 0))
      ++scaled;
    if ((scaled >> 64) == 0) {
      whole = static_cast<uint64_t>(scaled) / scale;
      decimalPart = static_cast<uint64_t>(scaled) % scale;
    } else {
      whole = scaled / scale;
      decimalPart = static_cast<uint64_t>(scaled % scale);
    }
  }
  if (negative)
    out += '-';
  AppendDecimal(out, whole);
  if (decimals > 0) {
    char digits[3];
    for (int d = decimals; d-- > 0; decimalPart /= 10)
      digits[d] = static_cast<char>('0' + decimalPart % 10);
    out += '.';
    out.append(digits, static_cast<std::size_t>(decimals));
  }
}

// fmt rounds doubles exactly as printf does; it serves the values the
// integer path cannot hold (infinities, NaN, 2^128 and beyond).
void AppendFixedFallback(std::string& out, double value, int decimals) {
  fmt::format_to(std::back_inserter(out), "{:.{}f}", value, decimals);
}

void AppendFixed(std::string& out, double value, int decimals) {
  static_assert(std::numeric_limits<double>::is_iec559);
  const auto bits = std::bit_cast<uint64_t>(value);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
  int shift = 1074; // subnormal: mantissa x 2^-1074
  if (biasedExponent != 0) {
    mantissa |= uint64_t(1) << 52;
    shift = 1075 - biasedExponent;
  }
  // 53 mantissa bits shifted by at most 75 stay below 2^128.
  if (biasedExponent == 0x7FF || shift < -75) {
    AppendFixedFallback(out, value, decimals);
    return;
  }
  AppendRounded(out, (bits >> 63) != 0, mantissa, shift, decimals);
}

// The Gs column is an extended-precision product. Going through double first
// would round twice and turn 105.625 plus a few extended-precision units into
// 105.62 instead of 105.63, and fmt's long double output drops trailing zeros
// for some values.
void AppendFixed(std::string& out, long double value, int decimals) {
  constexpr int kDigits = std::numeric_limits<long double>::digits;
  static_assert(kDigits + 10 < 128, "the mantissa times 1000 must fit in 128 bits");
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  if (!std::isfinite(value) || exponent > 128) {
    AppendFixedFallback(out, static_cast<double>(value), decimals);
    return;
  }
  // |value| = mantissa x 2^(exponent - kDigits) exactly.
  const auto mantissa = static_cast<Uint128>(std::ldexp(fraction, kDigits));
  AppendRounded(out, std::signbit(value), mantissa, kDigits - exponent, decimals);
}

void AppendInteger(std::string& out, long long value) {
  const fmt::format_int digits(value);
  out.append(digits.data(), digits.size());
}

// Appends the series' element at index, or nothing when it has none (the
// last lines of Velocity and InertialAltitude, or a hand-built record).
template <typename Series, typename Write>
void AppendIfPresent(const Series& series, std::size_t index, Write write) {
  if (index < series.size())
    write(series[index]);
}

// First and last sample index of the interpreted export, or nothing when no
// line is to be written. The indices are taken in extended precision and
// clamped there, so huge or odd times never overflow an integer.
std::optional<std::pair<std::size_t, std::size_t>>
ExportedSamples(const RocketDB& db, const InterpretedExportOptions& options) {
  const std::size_t count = db.Acceleration.size();
  const float period = db.SamplePeriod;
  if (count == 0 || !std::isfinite(period) || !(period > 0))
    return std::nullopt;
  long double first =
      std::trunc(static_cast<long double>(options.startTime) / static_cast<long double>(period));
  long double last =
      std::trunc(static_cast<long double>(options.endTime) / static_cast<long double>(period));
  // A negative start would otherwise number the first sample below zero.
  if (!(first > 0))
    first = 0;
  const auto lastSample = static_cast<long double>(count - 1);
  if (first > lastSample || !(last >= first))
    return std::nullopt;
  last = std::min(last, lastSample);
  return std::make_pair(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
}

void AppendInterpretedLine(std::string& out, const RocketDB& db,
                           const InterpretedExportOptions& options, std::size_t i) {
  using Column = InterpretedExportOptions::Column;
  bool firstField = true;
  // Each selected column opens its field with the delimiter, but the first.
  auto selected = [&](Column column) {
    if (!options.columns[column])
      return false;
    if (!firstField)
      out += options.delimiter;
    firstField = false;
    return true;
  };
  auto feetOrMetres = [&](Column column) {
    return [&, column](float value) {
      const double feet = value;
      AppendFixed(out, options.units[column] == 1 ? feet * kMetresPerFoot : feet, 2);
    };
  };

  if (selected(Column::Met)) {
    if (options.units[Column::Met] == 1)
      AppendInteger(out, static_cast<long long>(i));
    else
      AppendFixed(out, SampleTime(i, db.SamplePeriod), 3);
  }
  if (selected(Column::Acc)) {
    AppendIfPresent(db.Acceleration, i, [&](float value) {
      const double feetPerSecond2 = value;
      switch (options.units[Column::Acc]) {
      case 1:
        AppendFixed(out, feetPerSecond2, 2);
        break;
      case 2:
        AppendFixed(out, feetPerSecond2 * kMetresPerFoot, 2);
        break;
      default:
        AppendFixed(out, feetPerSecond2 * kGsPerFootPerSecond2, 2);
        break;
      }
    });
  }
  if (selected(Column::Vel))
    AppendIfPresent(db.Velocity, i, feetOrMetres(Column::Vel));
  if (selected(Column::IAlt))
    AppendIfPresent(db.InertialAltitude, i, feetOrMetres(Column::IAlt));
  if (selected(Column::PAlt))
    AppendIfPresent(db.BaroAltitude, i, feetOrMetres(Column::PAlt));
  out += '\n';
}

} // namespace

std::string FormatRawCsv(const RocketDB& db) {
  std::string out = "MET,Acc(HI),Acc/Baro(LO),Baro(HI),State\n";
  out.reserve(out.size() + db.AccHi.size() * kRawLineBytes);
  auto field = [&](const IntSeries& series, std::size_t i) {
    out += ',';
    AppendIfPresent(series, i, [&](int32_t value) { AppendInteger(out, value); });
  };
  for (std::size_t i = 0; i < db.AccHi.size(); ++i) {
    AppendFixed(out, SampleTime(i, db.SamplePeriod), 3);
    out += ',';
    AppendInteger(out, db.AccHi[i]);
    field(db.AccBaroLo, i);
    field(db.BaroHi, i);
    field(db.State, i);
    out += '\n';
  }
  return out;
}

Status WriteRawCsv(const RocketDB& db, const std::string& path) {
  return WriteFileAtomically(path, FormatRawCsv(db));
}

InterpretedExportOptions DefaultExportOptions(const RocketDB& db) {
  InterpretedExportOptions options;
  options.endTime = static_cast<float>(db.SampleCount) * db.SamplePeriod;
  return options;
}

std::string FormatInterpretedCsv(const RocketDB& db, const InterpretedExportOptions& options) {
  static constexpr const char* kHeaderNames[InterpretedExportOptions::ColumnCount] = {
      "MET ", "Acc ", "Vel ", "iAlt ", "pAlt "};
  std::string out = "# ";
  for (int column = 0; column < InterpretedExportOptions::ColumnCount; ++column) {
    if (options.columns[column])
      out += kHeaderNames[column];
  }
  out += '\n';
  const auto samples = ExportedSamples(db, options);
  if (!samples)
    return out;
  const auto [first, last] = *samples;
  out.reserve(out.size() +
              (last - first + 1) * (kInterpretedLineBytes + 4 * options.delimiter.size()));
  for (std::size_t i = first; i <= last; ++i)
    AppendInterpretedLine(out, db, options, i);
  return out;
}

Status WriteInterpretedCsv(const RocketDB& db, const InterpretedExportOptions& options,
                           const std::string& path) {
  return WriteFileAtomically(path, FormatInterpretedCsv(db, options));
}

} // namespace kavro
