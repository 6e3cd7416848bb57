// Reads arbitrary bytes as a flight the way kavro does and makes every text
// the tool writes of it: the summary, the JSON with its series, the raw and
// interpreted CSV, the best estimate as text and JSON, and the motor and drag
// results with made-up rocket data where the flight has none. Whatever the
// input, no figure of an interpreted flight may be written as infinity or
// NaN.
//
// The first byte chooses the format (kdf, old CSV, pre-0.98, Tessik); the
// rest is the file. A Tessik input is the 8196-byte image followed by the
// text of its .cal file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "analysis/drag_files.h"
#include "analysis/estimate_summary.h"
#include "analysis/flight_estimate.h"
#include "analysis/motor_analysis.h"
#include "analysis/motor_files.h"
#include "cli/estimate_output.h"
#include "cli/flight_json.h"
#include "core/csv_export.h"
#include "core/flight_loader.h"
#include "core/flight_summary.h"
#include "core/tessik_import.h"

namespace {

using kavro::FlightFormat;

bool HoldsNonFiniteText(std::string_view text) {
  for (std::string_view word : {"inf", "nan", "null"})
    if (text.find(word) != std::string_view::npos)
      return true;
  return false;
}

// A number among the record's fields that JSON cannot hold.
bool HoldsNonFiniteNumber(const kavro::cli::FloatJson& json) {
  if (json.is_number_float())
    return !std::isfinite(json.get<float>());
  if (json.is_structured())
    for (const auto& element : json)
      if (HoldsNonFiniteNumber(element))
        return true;
  return false;
}

// The summary's figures; the lines that echo what the file says (its name,
// the rocket's name, notes) are free text.
void CheckSummary(const std::string& summary) {
  std::istringstream lines(summary);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("File ") || line.starts_with("Rocket ") || line.starts_with("Note "))
      continue;
    if (HoldsNonFiniteText(line))
      std::abort();
  }
}

void WriteMotorTexts(kavro::RocketDB& db) {
  if (!kavro::MotorDataDefined(db)) {
    db.RocketWeight = 1.8f;
    db.RocketDiameter = 2.6f;
    db.PropellantMass = 0.2f;
    db.LaunchTemperature = 70;
    db.LaunchPressure = 29.9f;
  }
  const kavro::MotorAnalysisResult result = kavro::AnalyzeMotor(db);
  std::string text;
  if (result.ThrustDone()) {
    (void)kavro::FormatThrustCsv(db, text);
    (void)kavro::FormatEngineFile(db, text);
  }
  // The drag half stands on its own.
  if (result.DragDone())
    (void)kavro::FormatDragCsv(db, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte picks a format of the table, in its order.
  const auto formats = kavro::FlightFormats();
  const FlightFormat format = formats[data[0] % formats.size()].format;
  std::span<const uint8_t> file(data + 1, size - 1);
  kavro::TessikCalTable table;
  if (format == FlightFormat::Tessik && file.size() > kavro::kTessikFileSize) {
    const auto cal = file.subspan(kavro::kTessikFileSize);
    table.ReadCalText(std::string_view(reinterpret_cast<const char*>(cal.data()), cal.size()));
    file = file.first(kavro::kTessikFileSize);
  }
  kavro::FlightLoad load = kavro::LoadFlight(file, format, {&table, nullptr}, "flight");
  if (!load.ok())
    return 0;
  kavro::RocketDB& db = *load.record;

  const std::string summary = kavro::FlightSummary(db, "flight");
  std::ostringstream json;
  kavro::cli::WriteFlightJson(json, db, true);
  const std::string raw = kavro::FormatRawCsv(db);
  if (!db.InterpretProblem.empty())
    return 0;

  CheckSummary(summary);
  if (HoldsNonFiniteNumber(kavro::cli::FlightToJson(db)))
    std::abort();
  const std::string written = json.str();
  const size_t series = written.find("\"Series\"");
  if (series == std::string::npos || HoldsNonFiniteText(std::string_view(written).substr(series)))
    std::abort();
  if (HoldsNonFiniteText(kavro::FormatInterpretedCsv(db, kavro::DefaultExportOptions(db))))
    std::abort();
  const kavro::FlightEstimate estimate = kavro::EstimateFlight(db);
  CheckSummary(kavro::EstimateSummary(estimate));
  kavro::cli::FloatJson estimateJson;
  kavro::cli::AddEstimateJson(estimateJson, estimate);
  if (HoldsNonFiniteNumber(estimateJson))
    std::abort();
  for (size_t k = 0; k < estimate.Altitude.size(); ++k)
    if (!std::isfinite(estimate.Altitude[k]) || !std::isfinite(estimate.Velocity[k]))
      std::abort();
  WriteMotorTexts(db);
  return 0;
}
