// kavro sim-compare: a flight and its simulation, made by kavro simulate.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::ordered_json;

// Paths to a generated flight and to its simulation CSV.
struct Pair {
  std::string flight, simulation;
};

// The flight flies with k times the drag coefficient of its simulation.
Pair SimulatePair(const TempDir& dir, const std::string& dragScale,
                  const std::string& units = "metric") {
  Pair pair{dir.file("flight.kdf"), dir.file("sim.csv")};
  EXPECT_EQ(RunKavro({"simulate", "-o", pair.flight, "--seed", "4", "--sim-csv", pair.simulation,
                      "--sim-units", units, "--drag-scale", dragScale})
                .exitCode,
            0);
  return pair;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The flight flies with 1.3 times the simulation's drag, and sim-compare must measure that factor
// to within 0.04. The simulation CSV is written in imperial units.
TEST(KavroSimCompare, JsonGivesBothSidesThePhasesAndTheDragScale) {
  TempDir dir;
  const Pair pair = SimulatePair(dir, "1.3", "imperial");
  const ProcessResult result = RunKavro({"sim-compare", pair.flight, pair.simulation, "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const ordered_json j = ordered_json::parse(result.out);
  EXPECT_EQ(j["Simulation"]["Source"], "OpenRocket");
  for (const char* side : {"Simulation", "Flight"})
    for (const char* key : {"ApogeeAltitude", "ApogeeTime", "MaxVelocity", "BurnoutTime"})
      EXPECT_TRUE(j[side][key].is_number()) << side << " " << key;
  // The simulation reports two recovery deployments, drogue then main, which match the Drogue and
  // Main phases checked below.
  EXPECT_EQ(j["Simulation"]["Events"]["RECOVERY_DEVICE_DEPLOYMENT"].size(), 2u);
  EXPECT_DOUBLE_EQ(j["Flight"]["Events"]["LIFTOFF"][0].get<double>(), 0.0);
  // Less drag in the simulation: it flies higher.
  EXPECT_GT(j["Simulation"]["ApogeeAltitude"].get<double>(),
            j["Flight"]["ApogeeAltitude"].get<double>());
  for (const char* phase : {"Boost", "Coast", "Drogue", "Main"})
    for (const char* key :
         {"Start", "End", "AltitudeRms", "AltitudeMax", "VelocityRms", "VelocityMax"})
      EXPECT_TRUE(j["Phases"][phase][key].is_number()) << phase << " " << key;
  EXPECT_NEAR(j["Drag"]["DragScale"].get<double>(), 1.3, 0.04);
  // A positive sigma shows the drag scale comes with a spread.
  EXPECT_GT(j["Drag"]["DragScaleSigma"].get<double>(), 0);
}

TEST(KavroSimCompare, TextAndTheMeasuredDragCurve) {
  TempDir dir;
  const Pair pair = SimulatePair(dir, "1");
  const std::string drag = dir.file("drag.csv");
  const ProcessResult result =
      RunKavro({"sim-compare", pair.flight, pair.simulation, "--drag-csv", drag});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Simulation: OpenRocket \"Generated flight\""), std::string::npos);
  EXPECT_NE(result.out.find("Apogee altitude"), std::string::npos);
  // With a drag scale of 1, the estimate printed to one decimal must read 1.0.
  EXPECT_NE(result.out.find("Drag scale: 1.0"), std::string::npos) << result.out;
  // "mach, cd" lines, Mach rising, the coefficient the flight flew (0.45).
  std::istringstream lines(ReadText(drag));
  std::string line;
  // Starting below any possible Mach lets the first row pass the rising check.
  double previousMach = -1;
  size_t count = 0;
  while (std::getline(lines, line)) {
    double mach = 0, cd = 0;
    // sscanf returns 2 only when both the Mach number and the coefficient were read from the line.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf, %lf", &mach, &cd), 2) << line;
    EXPECT_GT(mach, previousMach);
    EXPECT_NEAR(cd, 0.45, 0.06);
    previousMach = mach;
    ++count;
  }
  EXPECT_GE(count, 3u);
}

TEST(KavroSimCompare, ExitCodesSayWhatWentWrong) {
  TempDir dir;
  const Pair pair = SimulatePair(dir, "1");
  const std::string level = dir.file("level.csv");
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // kavro reads it.
  std::ofstream(level) << "Time (s),Altitude (m)\n0,0\n1,0\n";
  const std::string refused = dir.file("refused.csv");
  std::ofstream(refused) << "Time (s),Speed (m/s)\n0,0\n";

  ProcessResult result = RunKavro({"sim-compare", pair.flight, level});
  EXPECT_EQ(result.exitCode, 1);
  // A simulation whose altitude stays at 0 is readable but unusable, so it exits with 1.
  EXPECT_NE(result.err.find("the simulation never lifts off"), std::string::npos);
  result = RunKavro({"sim-compare", pair.flight, refused});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, refused + ": line 1: the header has no altitude column; a simulation "
                                  "needs time and altitude\n");
  // A missing simulation argument is bad usage.
  EXPECT_EQ(RunKavro({"sim-compare", pair.flight}).exitCode, 2);
}

} // namespace
} // namespace kavro::test
