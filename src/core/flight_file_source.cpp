/*
 * Loads a flight file named by a batch request. LoadFlightFile reads the file once and hands its
 * bytes to LoadFlightBytes. That function settles the format, reads the Tessik calibration first
 * when the flight needs one, and lets LoadFlight parse into a new record, which replaces db only
 * on success. Calibration remarks and path-prefixed loader warnings are appended to remarks.
 */
#include "core/flight_file_source.h"

#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_calibration.h"

namespace kavro {
namespace {

// The calibration file named by the request, or the one beside the flight
// file with the same name.
std::string CalibrationPath(const FlightFileRequest& request) {
  return request.cal.empty() ? TessikCalibrationBeside(request.path) : request.cal;
}

// A Tessik flight cannot be read without its calibration; a batch job has
// no earlier one to fall back on.
Status ReadTessikCalibration(const FlightFileRequest& request, TessikCalTable& table, RocketDB& db,
                             std::vector<std::string>& remarks) {
  const std::string calPath = CalibrationPath(request);
  // An empty path, whether from the request or from the look beside the flight, refuses the load.
  if (calPath.empty())
    return Status::Fail(request.path + ": a Tessik flight needs its calibration file; give it "
                                       "with --cal FILE.cal");
  Status cal = ImportTessikCalFile(calPath, table, db);
  if (!cal.ok())
    return cal;
  remarks.push_back(TessikCalLoadedMessage(table.Value(kTessikGainPerG)).text);
  if (const std::string problem = TessikCalibrationProblem(table); !problem.empty())
    remarks.push_back(calPath + ": warning: " + problem);
  return Status::Ok();
}

} // namespace

Status LoadFlightFile(const FlightFileRequest& request, RocketDB& db,
                      std::vector<std::string>& remarks) {
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(request.path, bytes);
  if (!read.ok()) {
    // An unreadable file resets db, while a load refused in LoadFlightBytes returns without
    // replacing db's flight.
    db.Reset();
    return read;
  }
  std::vector<std::string> warnings;
  Status loaded = LoadFlightBytes(request, bytes, db, remarks, warnings);
  for (const std::string& warning : warnings)
    remarks.push_back(request.path + ": " + warning);
  return loaded;
}

Status LoadFlightBytes(const FlightFileRequest& request, std::span<const uint8_t> bytes,
                       RocketDB& db, std::vector<std::string>& remarks,
                       std::vector<std::string>& warnings) {
  // A name that is not known falls back to detection; names match case exactly, so "KDF" is
  // detected rather than taken.
  FlightFormat format = FlightFormatFromName(request.format).value_or(FlightFormat::Auto);
  if (format == FlightFormat::Auto)
    format = DetectFlightFormat(bytes, request.path);
  TessikCalTable table;
  // Tested after detection, so a flight detected as Tessik needs its calibration too.
  if (format == FlightFormat::Tessik) {
    Status cal = ReadTessikCalibration(request, table, db, remarks);
    if (!cal.ok())
      return cal;
  }
  FlightLoad load = LoadFlight(bytes, format, {&table, &db}, request.path);
  if (!load.ok())
    return Status::Fail(request.path + ": " + load.error);
  warnings = std::move(load.warnings);
  // db takes the new flight only here, after the load succeeded.
  db = std::move(*load.record);
  return Status::Ok();
}

} // namespace kavro
