/*
 * Implements the motor command: it loads a flight, lays command-line rocket data over it, moves
 * MECO or apogee if asked, and runs the motor analysis on the resulting RocketDB. RunMotor drives
 * these steps in order and turns each failure into an exit code. An Isp target is stepped in after
 * the analysis, because the steps start from the computed value. Results go to stdout as text or
 * JSON, and only then are the requested thrust, engine and drag files written.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include <fmt/printf.h>

#include "analysis/drag_files.h"
#include "analysis/motor_analysis.h"
#include "analysis/motor_files.h"
#include "analysis/rasp_engine.h"
#include "analysis/thrust_curve.h"
#include "cli/commands.h"
#include "cli/flight_input.h"
#include "cli/flight_json.h"
#include "cli/kavro_cli.h"
#include "cli/rocket_data_options.h"

namespace kavro::cli {
namespace {

// CLI11 fills this while parsing and RunMotor reads it once. An empty path means that file was not
// asked for, and an empty optional leaves the flight's own value.
struct MotorOptions {
  FlightSource source;
  RocketDataOverrides rocket;
  std::optional<int> meco;
  std::optional<int> apogee;
  std::optional<double> isp;
  bool json = false;
  std::string thrustCsv;
  std::string engine;
  std::string raspEngine;
  std::string dragCsv;
};

// Which of the analysis inputs are missing, with the option that sets each.
std::string MissingRocketData(const RocketDB& db) {
  // Each zero field adds its label, comma-separated: with weight and pressure both zero the result
  // is "rocket weight (--weight), launch pressure (--pressure)".
  std::string missing;
  auto add = [&missing](float value, const char* what) {
    if (value == 0)
      missing += std::string(missing.empty() ? "" : ", ") + what;
  };
  add(db.RocketWeight, "rocket weight (--weight)");
  add(db.RocketDiameter, "diameter (--diameter)");
  add(db.PropellantMass, "propellant mass (--propellant)");
  add(db.LaunchTemperature, "launch temperature (--temperature)");
  add(db.LaunchPressure, "launch pressure (--pressure)");
  return missing;
}

// Steps the Isp one second at a time from the computed value towards the
// target, as the spin buttons do.
void StepIsp(RocketDB& db, double target) {
  // The difference is rounded to whole seconds. From a computed 180 s, a target of 185.4 gives 5
  // steps of +1 and a target of 175 gives 5 steps of -1. A difference under half a second gives no
  // steps.
  const long steps = std::lround(target - db.SpecificImpulse);
  const float step = steps > 0 ? 1.0f : -1.0f;
  for (long n = 0; n < std::labs(steps); ++n) {
    const float previous = db.SpecificImpulse;
    db.SpecificImpulse = previous + step;
    // AdjustIsp receives the value before the step, and the loop stops at the first step it
    // rejects.
    if (!AdjustIsp(db, previous))
      break;
  }
}

void PrintFigures(const RocketDB& db) {
  // Burn Time prints MecoTime, while the MECO line is derived as MecoIndex times SamplePeriod, so
  // index 150 at a period of 0.01 prints " 1.500 sec".
  std::cout << fmt::sprintf("Burn Time: %.3f s\n", db.MecoTime)
            << fmt::sprintf("Max Thrust: %.0f N\n", db.MaxThrust)
            << fmt::sprintf("Avg Thrust: %.0f N\n", db.AverageThrust)
            << fmt::sprintf("Ttl Impulse: %.0f Ns\n", db.TotalImpulse)
            << fmt::sprintf("Rating: %s\n", db.MotorDesignation)
            << fmt::sprintf("Isp: %3.0f s\n", db.SpecificImpulse)
            << fmt::sprintf("MECO: %6.3f sec\n",
                            db.MecoIndex * static_cast<double>(db.SamplePeriod));
}

FloatJson MotorJson(const RocketDB& db) {
  // Keys repeat the RocketDB field names, with DragAverage the only derived entry.
  FloatJson j;
  j["SamplePeriod"] = db.SamplePeriod;
  j["MecoIndex"] = db.MecoIndex;
  j["ApogeeIndex"] = db.ApogeeIndex;
  j["RocketWeight"] = db.RocketWeight;
  j["RocketDiameter"] = db.RocketDiameter;
  j["PropellantMass"] = db.PropellantMass;
  j["MotorTotalMass"] = db.MotorTotalMass;
  j["LaunchTemperature"] = db.LaunchTemperature;
  j["LaunchPressure"] = db.LaunchPressure;
  j["MecoTime"] = db.MecoTime;
  j["TotalImpulse"] = db.TotalImpulse;
  j["MaxThrust"] = db.MaxThrust;
  j["AverageThrust"] = db.AverageThrust;
  j["SpecificImpulse"] = db.SpecificImpulse;
  j["MotorDesignation"] = db.MotorDesignation;
  j["Thrust"] = db.Thrust;
  j["DragCoefficient"] = db.DragCoefficient;
  j["MachNumber"] = db.MachNumber;
  // The drag chart's average line, as [Mach, CD] pairs.
  FloatJson average = FloatJson::array();
  for (const DragPoint& point : DragAveragePoints(db.DragCoefficient, db.MachNumber))
    average.push_back({point.mach, point.cd});
  j["DragAverage"] = average;
  return j;
}

// Writes each non-empty path in the fixed order thrust CSV, engine, strict engine, drag CSV. The
// first failure stops the loop with its path prefixed, so files before it stay written and later
// ones are skipped.
Status WriteRequestedFiles(const MotorOptions& options, const RocketDB& db) {
  struct Request {
    const std::string& path;
    Status (*write)(const RocketDB&, const std::string&);
  };
  const Request requests[] = {{options.thrustCsv, WriteThrustCsv},
                              {options.engine, WriteEngineFile},
                              {options.raspEngine, WriteRaspEngineFile},
                              {options.dragCsv, WriteDragCsv}};
  for (const Request& request : requests) {
    if (request.path.empty())
      continue;
    Status written = request.write(db, request.path);
    if (!written.ok())
      return Status::Fail(request.path + ": " + written.error);
  }
  return Status::Ok();
}

int RunMotor(const MotorOptions& options) {
  RocketDB db;
  // A load or rocket-data parse failure exits as bad input; analysis failures below exit as
  // failed.
  if (Status loaded = LoadFlightWithRocketData(options.source, options.rocket, db); !loaded.ok())
    return Report(loaded, kBadInput);
  // Index overrides go in before AnalyzeMotor so the analysis runs on the moved samples.
  if (options.meco)
    db.MecoIndex = *options.meco;
  if (options.apogee)
    db.ApogeeIndex = *options.apogee;

  MotorAnalysisResult result = AnalyzeMotor(db);
  if (result.outcome == MotorAnalysisOutcome::RocketDataMissing) {
    std::string text = kRocketDataMissingText;
    // The missing-data text is flattened to one line and followed by the list of zero fields.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return Report(Status::Fail(text + " Missing: " + MissingRocketData(db) + "."), kFailed);
  }
  if (!result.ThrustDone()) {
    // The drag curve rests on the coast alone: a drag CSV asked for is still
    // written, and the thrust half's reason is the failure.
    if (result.DragDone() && !options.dragCsv.empty()) {
      Status written = WriteDragCsv(db, options.dragCsv);
      // A drag file failure is only reported here; the exit code still carries the thrust failure
      // below.
      if (!written.ok())
        Report(Status::Fail(options.dragCsv + ": " + written.error), kFailed);
    }
    return Report(Status::Fail(result.message), kFailed);
  }
  if (!result.ok())
    return Report(Status::Fail(result.message), kFailed);
  if (options.isp)
    StepIsp(db, *options.isp);

  // Output is printed before any file is written, so a file failure leaves the figures on stdout
  // while the exit becomes failed.
  if (options.json)
    std::cout << MotorJson(db).dump(2) << '\n';
  else
    PrintFigures(db);
  Status written = WriteRequestedFiles(options, db);
  return written.ok() ? kSuccess : Report(written, kFailed);
}

} // namespace

void AddMotorCommand(CLI::App& motor, int& exitCode) {
  // The options live in a shared_ptr because CLI11 binds to their fields by reference and the
  // callback reads them after parsing. exitCode is captured by reference and must outlive parsing.
  auto options = std::make_shared<MotorOptions>();
  motor.add_option("FILE", options->source.path, "Flight file")->required();
  motor.add_option("--format", options->source.format, "Input format")
      ->check(CLI::IsMember(InputFormats()));
  // Passing true adds --motor-mass alongside the other rocket-data options.
  AddRocketDataOptions(motor, options->rocket, true);
  motor.add_option("--meco", options->meco, "Move burn-out (MECO) to this sample")
      ->check(CLI::NonNegativeNumber);
  motor.add_option("--apogee", options->apogee, "Move apogee to this sample")
      ->check(CLI::NonNegativeNumber);
  motor
      .add_option("--isp", options->isp,
                  "Adjust the Isp, seconds, in one-second steps from the computed value")
      ->check(CLI::Range(0.0, 10000.0));
  motor.add_flag("--json", options->json,
                 "Print the results, the three series and the drag average line as JSON");
  motor.add_option("--thrust-csv", options->thrustCsv, "Write the thrust curve as CSV");
  motor.add_option("--eng", options->engine, "Write the engine file of the older simulators");
  motor.add_option("--eng-rasp", options->raspEngine,
                   "Write an engine file that strict loaders accept");
  motor.add_option("--drag-csv", options->dragCsv, "Write the drag coefficient against Mach");
  motor.callback([options, &exitCode] { exitCode = RunMotor(*options); });
}

} // namespace kavro::cli
