/*
 * Runs the simulation-compare command: it loads the flight with command-line rocket data, reads
 * the simulation file, estimates the flight and compares the two. The comparison prints as text or
 * JSON, and only then is the measured drag curve written if --drag-csv names a path. Input that
 * cannot be read exits as bad input, while a comparison or write failure exits as failed.
 */
#include <iostream>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "analysis/simulation_drag.h"
#include "analysis/simulation_import.h"
#include "cli/commands.h"
#include "cli/flight_input.h"
#include "cli/kavro_cli.h"
#include "cli/rocket_data_options.h"
#include "cli/sim_compare_output.h"
#include "core/file_io.h"

namespace kavro::cli {
namespace {

struct SimCompareOptions {
  FlightSource source;
  std::string simulation;
  RocketDataOverrides rocket;
  bool json = false;
  std::string dragCsv;
};

// The flight's measured drag curve, in the layout a simulator's drag input
// reads, over the simulation's reference area when it gives one.
Status WriteMeasuredDrag(const RocketDB& db, const FlightEstimate& estimate,
                         const SimulationRun& run, const SimulationComparison& comparison,
                         const std::string& path) {
  // The whole text is formatted first, so a formatting failure leaves no file. Either error is
  // prefixed with the path.
  std::string text;
  if (Status formatted = MeasuredDragFile(db, estimate, run, comparison, text); !formatted.ok())
    return Status::Fail(path + ": " + formatted.error);
  Status written = WriteFileAtomically(path, text);
  return written.ok() ? written : Status::Fail(path + ": " + written.error);
}

int RunSimCompare(const SimCompareOptions& options) {
  RocketDB db;
  if (Status loaded = LoadFlightWithRocketData(options.source, options.rocket, db); !loaded.ok())
    return Report(loaded, kBadInput);
  SimulationRun run;
  Status read = ReadSimulationFile(options.simulation, run);
  if (!read.ok())
    return Report(read, kBadInput);

  // One estimate feeds both the comparison and the drag file, so the two agree.
  const FlightEstimate estimate = EstimateFlight(db);
  SimulationComparison comparison;
  Status compared = CompareSimulation(db, estimate, run, comparison);
  if (!compared.ok())
    return Report(compared, kFailed);
  if (options.json)
    std::cout << SimulationComparisonJson(comparison).dump(2) << '\n';
  else
    std::cout << SimulationComparisonText(comparison);
  // A drag file failure comes after the comparison was already printed.
  if (!options.dragCsv.empty()) {
    Status written = WriteMeasuredDrag(db, estimate, run, comparison, options.dragCsv);
    if (!written.ok())
      return Report(written, kFailed);
  }
  return kSuccess;
}

} // namespace

void AddSimCompareCommand(CLI::App& command, int& exitCode) {
  // Shared so the callback can read what CLI11 wrote into it during parsing.
  auto options = std::make_shared<SimCompareOptions>();
  command.add_option("FLIGHT", options->source.path, "Flight file")->required();
  command
      .add_option("SIM", options->simulation,
                  "Simulation: a simulator's CSV export or a CSV of time and altitude with "
                  "units in the headings")
      ->required();
  AddFlightSourceOptions(command, options->source);
  // Passing false leaves out --motor-mass for this command.
  AddRocketDataOptions(command, options->rocket, false);
  command.add_flag("--json", options->json, "Print the comparison as JSON");
  command.add_option("--drag-csv", options->dragCsv,
                     "Write the flight's drag coefficient against Mach as \"mach, cd\" lines, "
                     "for a simulator's drag curve input");
  command.callback([options, &exitCode] { exitCode = RunSimCompare(*options); });
}

} // namespace kavro::cli
