#include "core/csv_export.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "core/file_io.h"

namespace kavro {
namespace {

// The reciprocal of 32.15 ft/s/s per G, held in extended precision as the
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
  char digits[40];
  char* end = digits + sizeof digits;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  out.append(begin, end);
}

// Appends value with `decimals` (0 to 3) digits after the point, rounded
// half to even from its exact binary value as printf's "%.*Lf" does. Going
// through double first would round twice and turn ties such as 105.625 plus
// a few extended-precision units into 105.62 instead of 105.63, and fmt's own
// long double output drops trailing zeros for some values.
void AppendFixed(std::string& out, long double value, int decimals) {
  constexpr int kDigits = std::numeric_limits<long double>::digits;
  static_assert(kDigits + 11 < 128, "the mantissa times 1000 must fit in 128 bits");
  // Far beyond anything a single-precision series times 1/32.15 can reach.
  constexpr int kLargestExponent = 120;
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  if (!std::isfinite(value) || exponent > kLargestExponent) {
    fmt::format_to(std::back_inserter(out), "{:.{}f}", static_cast<double>(value), decimals);
    return;
  }
  Uint128 scale = 1;
  for (int d = 0; d < decimals; ++d)
    scale *= 10;
  // |value| = mantissa * 2^-shift exactly.
  const auto mantissa = static_cast<Uint128>(std::ldexp(fraction, kDigits));
  const int shift = kDigits - exponent;
  Uint128 scaled = mantissa * scale;
  if (shift <= 0) {
    scaled <<= -shift;
  } else if (shift > kDigits + 11) {
    // Less than half a unit of the last digit.
    scaled = 0;
  } else {
    const Uint128 remainder = scaled & ((Uint128(1) << shift) - 1);
    const Uint128 half = Uint128(1) << (shift - 1);
    scaled >>= shift;
    if (remainder > half || (remainder == half && (scaled & 1) != 0))
      ++scaled;
  }
  if (std::signbit(value))
    out += '-';
  AppendDecimal(out, scaled / scale);
  if (decimals > 0) {
    out += '.';
    const std::size_t at = out.size();
    AppendDecimal(out, scaled % scale);
    out.insert(at, static_cast<std::size_t>(decimals) - (out.size() - at), '0');
  }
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
  auto it = std::back_inserter(out);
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
      fmt::format_to(it, "{:.2f}", options.units[column] == 1 ? feet * kMetresPerFoot : feet);
    };
  };

  if (selected(Column::Met)) {
    if (options.units[Column::Met] == 1)
      fmt::format_to(it, "{}", i);
    else
      fmt::format_to(it, "{:.3f}", SampleTime(i, db.SamplePeriod));
  }
  if (selected(Column::Acc)) {
    AppendIfPresent(db.Acceleration, i, [&](float value) {
      const double feetPerSecond2 = value;
      switch (options.units[Column::Acc]) {
      case 1:
        fmt::format_to(it, "{:.2f}", feetPerSecond2);
        break;
      case 2:
        fmt::format_to(it, "{:.2f}", feetPerSecond2 * kMetresPerFoot);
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
  auto it = std::back_inserter(out);
  auto field = [&](const IntSeries& series, std::size_t i) {
    out += ',';
    AppendIfPresent(series, i, [&](int32_t value) { fmt::format_to(it, "{}", value); });
  };
  for (std::size_t i = 0; i < db.AccHi.size(); ++i) {
    fmt::format_to(it, "{:.3f},{}", SampleTime(i, db.SamplePeriod), db.AccHi[i]);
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
