/*
 * Implements the simulate command, which writes a synthetic flight recording. PlanToFly turns the
 * options into the plan actually flown: either the options' rocket or a seeded varied flight of a
 * named kind. The default kdf format goes through RunSimulate, which scales the drag coefficient
 * for the recorded flight, saves it, and can also write the unscaled plan as a simulator CSV. The
 * other formats go through RunSimulateLegacy. With --truth, the generator's record of what
 * happened is printed as JSON once the files are written.
 */
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cli/commands.h"
#include "cli/flight_json.h"
#include "cli/kavro_cli.h"
#include "core/file_io.h"
#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "sim/legacy_flight_files.h"
#include "sim/simulation_file.h"
#include "sim/varied_flight.h"

namespace kavro::cli {
namespace {

// CLI11 fills this during parsing; plan holds the rocket and recording settings bound directly to
// their options.
struct SimulateOptions {
  std::string output;
  sim::FlightPlan plan;
  bool truth = false;
  std::string format = "kdf";
  std::string kind; // empty: the rocket of the options
  std::optional<double> padSeconds;
  std::string simulationCsv; // the simulation of the plan, written beside the flight
  std::string simulationUnits = "metric";
  double dragScale = 1; // the recorded flight flies this times the plan's drag coefficient
};

// The varied flight of a kind in place of the options' rocket; the
// recording's rate, version, length and seed stay the options'.
sim::FlightPlan PlanToFly(const SimulateOptions& options) {
  sim::FlightPlan plan = options.plan;
  // When a kind's name matches, its varied plan replaces the options' rocket, built from the
  // options' seed, rate and version. Sample count and profile are copied back, while options such
  // as --mass and --cd no longer apply. With no match, the options' plan is kept.
  for (sim::FlightKind kind : sim::kAllFlightKinds)
    if (options.kind == sim::FlightKindName(kind)) {
      plan = sim::VariedFlightPlan(plan.seed, plan.sampleRate, plan.fileVersion, kind);
      plan.sampleCount = options.plan.sampleCount;
      plan.profile = options.plan.profile;
    }
  // The pad time override applies to either plan.
  if (options.padSeconds)
    plan.padTimeS = options.padSeconds;
  return plan;
}

FloatJson TruthToJson(const sim::FlightTruth& truth) {
  FloatJson j;
  j["totalImpulseNs"] = truth.totalImpulseNs;
  j["burnoutTimeS"] = truth.burnoutTimeS;
  j["apogeeTimeS"] = truth.apogeeTimeS;
  j["apogeeAltitudeFt"] = truth.apogeeAltitudeFt;
  j["apogeePressureAltitudeFt"] = truth.apogeePressureAltitudeFt;
  j["liftoffTimeS"] = truth.liftoffTimeS;
  j["burnTimeS"] = truth.burnTimeS;
  j["maxVelocityFtS"] = truth.maxVelocityFtS;
  j["maxMachNumber"] = truth.maxMachNumber;
  j["drogueAltitudeFt"] = truth.drogueAltitudeFt;
  j["mainAltitudeFt"] = truth.mainAltitudeFt;
  j["drogueSample"] = truth.drogueSample;
  j["mainSample"] = truth.mainSample;
  j["apogeeDetectSample"] = truth.apogeeDetectSample;
  j["landingSample"] = truth.landingSample;
  return j;
}

FloatJson TessikTruthToJson(const sim::TessikTruth& truth) {
  FloatJson j;
  j["burnoutTimeS"] = truth.burnoutTimeS;
  j["apogeeTimeS"] = truth.apogeeTimeS;
  j["apogeeAltitudeFt"] = truth.apogeeAltitudeFt;
  j["maxVelocityFtS"] = truth.maxVelocityFtS;
  j["drogueTimeS"] = truth.drogueTimeS;
  j["mainTimeS"] = truth.mainTimeS;
  j["landingTimeS"] = truth.landingTimeS;
  j["drogueIndex"] = truth.drogueIndex;
  j["mainIndex"] = truth.mainIndex;
  j["recordedSamples"] = truth.recordedSamples;
  return j;
}

// The .cal file that goes with a Tessik .dat file: the same name.
std::string CalibrationPathFor(const std::string& datPath) {
  // Only '/' counts as a directory separator: "runs/f.1.dat" gives "runs/f.1.cal", while
  // "runs.v2/flight" has no extension and gives "runs.v2/flight.cal".
  const size_t dot = datPath.find_last_of('.');
  const size_t slash = datPath.find_last_of('/');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? datPath.substr(0, dot) : datPath) + ".cal";
}

// Writes the flight as one of the older formats the importers read.
int RunSimulateLegacy(const SimulateOptions& options) {
  // The legacy formats fly the plan from PlanToFly unchanged; --drag-scale and --sim-csv are not
  // read on this path.
  FloatJson truth;
  Status saved;
  // An invalid_argument from a generator becomes a bad-input exit with its message.
  try {
    if (options.format == "tessik") {
      sim::TessikFlightFiles files = sim::GenerateTessikFlight(PlanToFly(options));
      saved = WriteFileAtomically(options.output, files.dat);
      // The .cal file beside the .dat is written only after the .dat succeeded.
      if (saved.ok())
        saved = WriteFileAtomically(CalibrationPathFor(options.output), files.cal);
      truth = TessikTruthToJson(files.truth);
    } else {
      // Any format other than tessik and pre098 writes the old CSV; the option check limits it to
      // csv-old.
      sim::LegacyFlightFile file = options.format == "pre098"
                                       ? sim::GeneratePre098Flight(PlanToFly(options))
                                       : sim::GenerateOldCsvFlight(PlanToFly(options));
      saved = WriteFileAtomically(options.output, file.bytes);
      truth = TruthToJson(file.truth);
    }
  } catch (const std::invalid_argument& error) {
    return Report(Status::Fail(error.what()), kBadInput);
  }
  if (!saved.ok())
    return Report(saved, kFailed);
  // Truth is printed only after every file was saved.
  if (options.truth)
    std::cout << truth.dump(2) << '\n';
  return kSuccess;
}

// The simulation of the plan, as a simulator exports it; the recorded flight
// beside it flies with the drag scaled.
Status WriteSimulation(const SimulateOptions& options, const sim::FlightPlan& plan) {
  sim::SimulationFileOptions file;
  // Units are metric unless imperial was chosen; the file is built from the plan passed in.
  if (options.simulationUnits == "imperial")
    file.units = sim::SimulationUnits::Imperial;
  Status written =
      WriteFileAtomically(options.simulationCsv, sim::FormatSimulationFile(plan, file));
  return written.ok() ? written : Status::Fail(options.simulationCsv + ": " + written.error);
}

// Takes the options by value; legacy formats leave here before any drag scaling.
int RunSimulate(SimulateOptions options) {
  if (options.format != "kdf")
    return RunSimulateLegacy(options);
  RocketDB db;
  sim::FlightTruth truth;
  const sim::FlightPlan plan = PlanToFly(options);
  // Only the recorded flight flies the scaled drag: with --cd 0.5 and --drag-scale 1.2 the kdf
  // flies 0.6, while the simulation CSV keeps 0.5.
  sim::FlightPlan flown = plan;
  flown.dragCoefficient *= options.dragScale;
  try {
    truth = sim::GenerateFlight(flown, db);
  } catch (const std::invalid_argument& error) {
    return Report(Status::Fail(error.what()), kBadInput);
  }
  // A failed save returns before the simulation CSV is written.
  Status saved = SaveKdfFile(options.output, db);
  if (!saved.ok())
    return Report(saved, kFailed);
  if (!options.simulationCsv.empty()) {
    Status written = WriteSimulation(options, plan);
    if (!written.ok())
      return Report(written, kFailed);
  }
  if (options.truth)
    std::cout << TruthToJson(truth).dump(2) << '\n';
  return kSuccess;
}

} // namespace

void AddSimulateCommand(CLI::App& simulate, int& exitCode) {
  auto options = std::make_shared<SimulateOptions>();
  // Options bind straight into the plan's fields, and capture_default_str shows each field's
  // starting value in the help.
  sim::FlightPlan& plan = options->plan;
  simulate.add_option("-o,--output", options->output, ".kdf file to write")->required();
  simulate.add_option("--seed", plan.seed, "Seed of the sensor noise")->capture_default_str();
  simulate.add_option("--rate", plan.sampleRate, "Samples per second")
      ->check(CLI::IsMember({200, 100, 50, 20, 10}))
      ->capture_default_str();
  simulate.add_option("--version", plan.fileVersion, "Flight data file version")
      ->check(CLI::IsMember({1, 2, 3}))
      ->capture_default_str();
  simulate.add_option("--samples", plan.sampleCount, "Samples recorded")
      ->check(CLI::Range(0, RocketDB::kMaxSampleCount))
      ->capture_default_str();
  simulate.add_option("--profile", plan.profile, "Flight profile in use")
      ->check(CLI::IsMember({1, 2}))
      ->capture_default_str();
  simulate.add_option("--mass", plan.liftoffMassKg, "Lift-off mass, kg")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  simulate.add_option("--cd", plan.dragCoefficient, "Drag coefficient")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  simulate.add_option("--main-altitude", plan.mainAltitudeFt, "Main deployment altitude, ft")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  simulate.add_option("--noise", plan.noiseCounts, "Sensor noise, counts (standard deviation)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  simulate
      .add_option("--format", options->format,
                  "File to write: a flight data file, or a Tessik .dat (with its .cal "
                  "beside it), an old CSV export or a pre-0.98 data file")
      ->check(CLI::IsMember({"kdf", "tessik", "csv-old", "pre098"}))
      ->capture_default_str();
  // The accepted kinds are the same names PlanToFly compares against, so any accepted --kind
  // selects a varied plan.
  std::vector<std::string> kinds;
  for (sim::FlightKind kind : sim::kAllFlightKinds)
    kinds.emplace_back(sim::FlightKindName(kind));
  simulate
      .add_option("--kind", options->kind,
                  "Fly a varied flight of this kind (for the seed) instead of the rocket above: "
                  "launch-day air, ejection charges, and what the kind names")
      ->check(CLI::IsMember(kinds));
  simulate.add_option("--pad-seconds", options->padSeconds,
                      "Seconds from the first sample to ignition; below 0 (to -1) the motor lit "
                      "before the recording began");
  // A flag callback, so giving the flag sets baroInLaunchAir to false and leaving it out keeps the
  // plan's default.
  simulate.add_flag_callback(
      "--standard-air", [options] { options->plan.baroInLaunchAir = false; },
      "Let the barometer read the standard atmosphere through the pad's pressure instead of "
      "the air of the launch temperature");
  simulate.add_option("--sim-csv", options->simulationCsv,
                      "Also write the simulation of the flight as a simulator's CSV export");
  simulate.add_option("--sim-units", options->simulationUnits, "Units of the simulation file")
      ->check(CLI::IsMember({"metric", "imperial"}))
      ->capture_default_str();
  simulate
      .add_option("--drag-scale", options->dragScale,
                  "Fly the recorded flight with this times the drag coefficient; the "
                  "simulation (--sim-csv) keeps the coefficient itself")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  simulate.add_flag("--truth", options->truth,
                    "Print what really happened (apogee, burn-out, events) as JSON");
  // The callback runs after parsing and stores RunSimulate's exit code through the captured
  // reference.
  simulate.callback([options, &exitCode] { exitCode = RunSimulate(*options); });
}

} // namespace kavro::cli
