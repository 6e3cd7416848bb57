/*
 * Connects the command line to the flight loader. The --format choices come from the loader's own
 * list of format names. LoadFlight passes the path, format and calibration file to LoadFlightFile,
 * and it prints every remark returned to stderr, whether or not the load succeeds.
 */
#include "cli/flight_input.h"

#include <cstdio>
#include <vector>

#include "core/flight_file_source.h"
#include "core/flight_formats.h"

namespace kavro::cli {

const std::vector<std::string>& InputFormats() {
  // Built once, on first use, as owned strings, so the returned reference stays valid for every
  // caller.
  static const std::vector<std::string> formats = [] {
    const std::vector<std::string_view> names = FlightFormatNames();
    return std::vector<std::string>(names.begin(), names.end());
  }();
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
  std::vector<std::string> remarks;
  Status loaded = LoadFlightFile({source.path, source.format, source.cal}, db, remarks);
  for (const std::string& remark : remarks)
    std::fprintf(stderr, "%s\n", remark.c_str());
  return loaded;
}

} // namespace kavro::cli
