/*
 * Runs the info subcommand. It loads a flight and prints either its summary text or its fields as
 * JSON, with the derived series and a fused best estimate as options. AddInfoCommand binds the
 * options to a shared InfoOptions that the parse fills, and the callback hands it to RunInfo once
 * parsing is done.
 */
#include <iostream>

#include "analysis/estimate_summary.h"
#include "analysis/flight_estimate.h"
#include "cli/commands.h"
#include "cli/estimate_output.h"
#include "cli/flight_input.h"
#include "cli/flight_json.h"
#include "cli/kavro_cli.h"
#include "core/flight_summary.h"

namespace kavro::cli {
namespace {

struct InfoOptions {
  FlightSource source;
  bool json = false;
  bool series = false;
  bool estimate = false;
};

// Only a failed load returns kBadInput (2), after printing its error. Every other path returns
// kSuccess, since nothing after the load reports failure.
int RunInfo(const InfoOptions& options) {
  RocketDB db;
  Status loaded = LoadFlight(options.source, db);
  if (!loaded.ok())
    return Report(loaded, kBadInput);
  if (options.json) {
    FloatJson fields = FlightToJson(db);
    // The estimate goes into the fields before they are written, so it comes among the fields and
    // ahead of "Series".
    if (options.estimate)
      AddEstimateJson(fields, EstimateFlight(db));
    WriteFlightJson(std::cout, fields, db, options.series);
  } else {
    std::cout << FlightSummary(db, options.source.path);
    if (options.estimate)
      std::cout << EstimateSummary(EstimateFlight(db));
  }
  return kSuccess;
}

} // namespace

void AddInfoCommand(CLI::App& info, int& exitCode) {
  auto options = std::make_shared<InfoOptions>();
  info.add_option("FILE", options->source.path, "Flight file")->required();
  AddFlightSourceOptions(info, options->source);
  CLI::Option* json = info.add_flag("--json", options->json, "Print every field as JSON");
  info.add_flag("--series", options->series, "Include the derived series in the JSON")->needs(json);
  info.add_flag("--estimate", options->estimate,
                "Add the best estimate: the flight from fused sensor data, with uncertainties");
  info.callback([options, &exitCode] { exitCode = RunInfo(*options); });
}

} // namespace kavro::cli
