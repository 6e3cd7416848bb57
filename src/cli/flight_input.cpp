#include "cli/flight_input.h"

#include "cli/legacy_flight_input.h"
#include "core/kdf_file.h"

namespace kavro::cli {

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
  const std::string format = ResolveFlightFormat(source);
  if (format != "kdf")
    return LoadLegacyFlight(source, format, db);
  KdfLoadResult result = LoadKdfFile(source.path, db);
  if (!result.error.empty())
    return Status::Fail(result.error);
  if (!db.DataLoaded)
    return Status::Fail(source.path + ": holds no flight");
  db.Interpret();
  return Status::Ok();
}

} // namespace kavro::cli
