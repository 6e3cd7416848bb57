// kavro info --estimate: the best estimate after the exact summary, which
// stays as it was.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::ordered_json;

// The seventeen names that the Estimate and EstimateUncertainty objects must both hold for a
// flight where every figure is available; a figure listed in EstimateMissing is left out of both,
// as the main-descent test below checks.
const std::set<std::string> kEstimateKeys = {
    "LaunchTime",      "BurnOutTime",         "BurnTime",          "ApogeeTime",
    "ApogeeAltitude",  "TrueApogeeAltitude",  "MaxVelocity",       "MaxVelocityTime",
    "MaxAcceleration", "MaxAccelerationTime", "DrogueDescentRate", "MainDescentRate",
    "LandingTime",     "TotalImpulse",        "AverageThrust",     "MaxThrust",
    "MotorClass"};

// Gathers the member names into a set, so that the comparisons with kEstimateKeys ignore the order
// in which ordered_json keeps them.
std::set<std::string> Keys(const ordered_json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items())
    keys.insert(key);
  return keys;
}

// Simulates into flight.kdf in the directory with the given options and returns that path. A
// failed simulate is recorded but the path is still returned, so the steps that read it fail after
// it.
std::string Simulate(const TempDir& dir, const std::vector<std::string>& options) {
  const std::string path = dir.file("flight.kdf");
  std::vector<std::string> args{"simulate", "-o", path};
  args.insert(args.end(), options.begin(), options.end());
  EXPECT_EQ(RunKavro(args).exitCode, 0);
  return path;
}

TEST(KavroEstimate, TheBlockFollowsTheUnchangedSummary) {
  TempDir dir;
  const std::string path = Simulate(dir, {"--seed", "5", "--rate", "50"});
  const ProcessResult exact = RunKavro({"info", path});
  const ProcessResult both = RunKavro({"info", path, "--estimate"});
  ASSERT_EQ(both.exitCode, 0) << both.err;
  // The plain summary must be an exact prefix of the output with --estimate, so the estimate only
  // adds text after the summary and alters nothing in it.
  ASSERT_EQ(both.out.compare(0, exact.out.size(), exact.out), 0);
  const std::string block = both.out.substr(exact.out.size());
  // at walks the block one line at a time: each label must start the line at at, and then at moves
  // past that line's newline. Together with the check after the loop, this means the block is
  // exactly these fifteen lines in this order.
  size_t at = 0;
  for (const char* label :
       {"Best estimate", "Launch", "Burn-out", "Burn time", "Apogee", "True apogee", "Max velocity",
        "Max acceleration", "Drogue descent", "Main descent", "Landing", "Total impulse",
        "Average thrust", "Max thrust", "Motor class"}) {
    SCOPED_TRACE(label);
    ASSERT_EQ(block.compare(at, std::string(label).size(), label), 0) << block;
    at = block.find('\n', at) + 1;
  }
  EXPECT_EQ(at, block.size());
  // With seed 5 at 50 Hz every figure is available and finite, so no line may fall back to a
  // missing or NaN text.
  EXPECT_EQ(block.find("not available"), std::string::npos) << block;
  EXPECT_EQ(block.find("nan"), std::string::npos) << block;
  // A small sigma gets the digits that show it, as in the windows: a
  // rounded "+/- 0.0" would claim no uncertainty at all.
  EXPECT_FALSE(std::regex_search(block, std::regex(R"(\+/- 0\.0*(\s|$))"))) << block;
}

TEST(KavroEstimate, JsonAddsItsObjectsAfterTheUnchangedFields) {
  TempDir dir;
  const std::string path = dir.file("flight.kdf");
  const ProcessResult made =
      RunKavro({"simulate", "-o", path, "--seed", "5", "--rate", "100", "--truth"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // With --truth, simulate prints the generator's own values as JSON on stdout, which serve as the
  // ground truth below.
  const ordered_json truth = ordered_json::parse(made.out);
  const ordered_json exact = ordered_json::parse(RunKavro({"info", path, "--json"}).out);
  const ProcessResult result = RunKavro({"info", path, "--json", "--estimate"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const ordered_json both = ordered_json::parse(result.out);

  // Erasing the four estimate objects must leave exactly the plain --json document. Because
  // ordered_json keeps insertion order, dump() also compares the order of the fields.
  ordered_json withoutEstimate = both;
  for (const char* key : {"Estimate", "EstimateUncertainty", "EstimateMissing", "EstimateMethod"})
    withoutEstimate.erase(key);
  EXPECT_EQ(withoutEstimate.dump(), exact.dump());
  // The fourth member from the end must be Estimate, so the four added objects come after every
  // unchanged field.
  const auto last = std::prev(both.end(), 4);
  EXPECT_EQ(last.key(), "Estimate");

  const ordered_json& given = both["Estimate"];
  EXPECT_EQ(Keys(given), kEstimateKeys);
  EXPECT_EQ(Keys(both["EstimateUncertainty"]), kEstimateKeys);
  EXPECT_TRUE(both["EstimateMissing"].empty());
  EXPECT_TRUE(both["EstimateMethod"].empty());
  // The altimeter's apogee is a pressure altitude; the true one geometric.
  const double apogee = truth["apogeePressureAltitudeFt"];
  EXPECT_NEAR(given["ApogeeAltitude"].get<double>(), apogee, 0.01 * apogee);
  const double trueApogee = truth["apogeeAltitudeFt"];
  EXPECT_NEAR(given["TrueApogeeAltitude"].get<double>(), trueApogee, 0.005 * trueApogee);
  EXPECT_NEAR(given["TotalImpulse"].get<double>(), truth["totalImpulseNs"].get<double>(),
              0.03 * truth["totalImpulseNs"].get<double>());
  // Only the letter of the motor class is checked, since it is the part that the simulated motor
  // fixes.
  EXPECT_EQ(given["MotorClass"].get<std::string>().substr(0, 1), "H");
}

TEST(KavroEstimate, AbsentFiguresAreNamedWithTheirReasons) {
  TempDir dir;
  // The main opens at the ground: the drogue brings the rocket down.
  const std::string path = Simulate(dir, {"--seed", "2", "--rate", "20", "--main-altitude", "0"});
  const ProcessResult text = RunKavro({"info", path, "--estimate"});
  EXPECT_NE(
      text.out.find("Main descent       not available: no main deployment in the recording\n"),
      std::string::npos)
      << text.out;
  const ordered_json j = ordered_json::parse(RunKavro({"info", path, "--json", "--estimate"}).out);
  // EstimateMissing maps each absent name to its reason, the same text that the table prints after
  // "not available: ", and that name is then absent from both value objects.
  EXPECT_EQ(j["EstimateMissing"],
            ordered_json::parse(R"({"MainDescentRate": "no main deployment in the recording"})"));
  EXPECT_FALSE(j["Estimate"].contains("MainDescentRate"));
  EXPECT_FALSE(j["EstimateUncertainty"].contains("MainDescentRate"));
  EXPECT_TRUE(j["Estimate"].contains("DrogueDescentRate"));
}

TEST(KavroEstimate, SeriesStillCloseTheJson) {
  TempDir dir;
  const std::string path = Simulate(dir, {"--samples", "3000"});
  const ProcessResult result = RunKavro({"info", path, "--json", "--estimate", "--series"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const ordered_json j = ordered_json::parse(result.out);
  // Even with --estimate, Series stays the last member, so the estimate objects are placed before
  // the series.
  EXPECT_EQ(std::prev(j.end()).key(), "Series");
  EXPECT_TRUE(j.contains("EstimateMissing"));
}

} // namespace
} // namespace kavro::test
