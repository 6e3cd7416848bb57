#include "cli/flight_input.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_calibration.h"

namespace kavro::cli {
namespace {

namespace fs = std::filesystem;

// The calibration file named on the command line, or the one beside the
// flight file with the same name.
std::string CalibrationPath(const FlightSource& source) {
  if (!source.cal.empty())
    return source.cal;
  for (const char* extension : {".cal", ".CAL"}) {
    const fs::path beside = fs::path(source.path).replace_extension(extension);
    std::error_code error;
    if (fs::is_regular_file(beside, error))
      return beside.string();
  }
  return "";
}

// A Tessik flight cannot be read without its calibration; the command line
// has no earlier one to fall back on.
Status ReadTessikCalibration(const FlightSource& source, TessikCalTable& table, RocketDB& db) {
  const std::string calPath = CalibrationPath(source);
  if (calPath.empty())
    return Status::Fail(source.path + ": a Tessik flight needs its calibration file; give it "
                                      "with --cal FILE.cal");
  Status cal = ImportTessikCalFile(calPath, table, db);
  if (!cal.ok())
    return cal;
  std::fprintf(stderr, "%s\n", TessikCalLoadedMessage(table.Value(kTessikGainPerG)).text.c_str());
  if (const std::string problem = TessikCalibrationProblem(table); !problem.empty())
    std::fprintf(stderr, "%s: warning: %s\n", calPath.c_str(), problem.c_str());
  return Status::Ok();
}

} // namespace

const std::vector<std::string>& InputFormats() {
  static const std::vector<std::string> formats{"auto", "kdf", "csv-old", "pre098", "tessik"};
  return formats;
}

void AddFlightSourceOptions(CLI::App& command, FlightSource& source) {
  command.add_option("--format", source.format, "Input format")
      ->check(CLI::IsMember(InputFormats()))
      ->capture_default_str();
  command.add_option("--cal", source.cal,
                     "Tessik calibration file (default: the .cal file beside the flight)");
}

Status LoadFlight(const FlightSource& source, RocketDB& db) {
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(source.path, bytes);
  if (!read.ok()) {
    db.Reset();
    return read;
  }
  FlightFormat format = FlightFormatFromName(source.format).value_or(FlightFormat::Auto);
  if (format == FlightFormat::Auto)
    format = DetectFlightFormat(bytes, source.path);
  TessikCalTable table;
  if (format == FlightFormat::Tessik) {
    Status cal = ReadTessikCalibration(source, table, db);
    if (!cal.ok())
      return cal;
  }
  FlightLoad load = kavro::LoadFlight(bytes, format, {&table, &db}, source.path);
  if (!load.ok())
    return Status::Fail(source.path + ": " + load.error);
  for (const std::string& warning : load.warnings)
    std::fprintf(stderr, "%s: %s\n", source.path.c_str(), warning.c_str());
  db = std::move(*load.record);
  return Status::Ok();
}

} // namespace kavro::cli
