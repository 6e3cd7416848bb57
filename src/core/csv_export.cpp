#include "core/csv_export.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "core/file_io.h"
#include "core/number_format.h"

namespace kavro {
namespace {

// G per ft/s/s: the reciprocal of 32.15, held in extended precision as the
// exported files have always used it.
constexpr long double kGsPerFootPerSecond2 = 0.03110419906687403L;
constexpr double kMetresPerFoot = 0.3048;

// Room for one line of either file, so a whole flight needs no regrowth.
constexpr std::size_t kRawLineBytes = 32;
constexpr std::size_t kInterpretedLineBytes = 56;

// Seconds since the first sample. The record holds the period in single
// precision; the index times that float is computed in double, where the
// product of a sample index and a float is exact.
double SampleTime(std::size_t index, float samplePeriod) {
  return static_cast<double>(index) * static_cast<double>(samplePeriod);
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
      AppendInteger(out, static_cast<int64_t>(i));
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
