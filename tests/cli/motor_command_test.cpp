/*
 * These tests run kavro motor on a flight made by kavro simulate at 200 samples per second and
 * 4000 samples. Most of them rebuild the same analysis in-process and demand matching output. They
 * load the KDF file, call Interpret, set the rocket fields the command-line options gave, and run
 * RunMotorAnalysis or AnalyzeMotor. The JSON figures and the written thrust, engine and drag files
 * are then compared exactly with what the library produces. Other checks cover the text labels,
 * --isp scaling of total impulse, and refusals with exit code 1 for unusable data or 2 for bad
 * usage. A refused burn must still leave the drag CSV as its only output.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analysis/drag_files.h"
#include "analysis/motor_analysis.h"
#include "analysis/motor_files.h"
#include "analysis/rasp_engine.h"
#include "support/run_process.h"
#include "core/kdf_file.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::json;

// Checks with EXPECT rather than ASSERT because the helper returns a value. A failed simulation
// still hands back the path, and later loads of that path then fail.
std::string SimulatedFlight(const TempDir& dir) {
  const std::string path = dir.file("flight.kdf");
  EXPECT_EQ(RunKavro({"simulate", "-o", path, "--rate", "200", "--samples", "4000"}).exitCode, 0);
  return path;
}

TEST(KavroMotor, PrintsTheFiguresAsTheWindowLabelsThem) {
  TempDir dir;
  ProcessResult run = RunKavro({"motor", SimulatedFlight(dir)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Each label is searched on its own. "Rating: H" also fixes the motor class this simulated
  // flight must get.
  for (const char* label : {"Burn Time: ", " s\nMax Thrust: ", " N\nAvg Thrust: ",
                            " N\nTtl Impulse: ", " Ns\nRating: H", "\nIsp: ", " s\nMECO: "})
    EXPECT_NE(run.out.find(label), std::string::npos) << label << " in\n" << run.out;
}

TEST(KavroMotor, WritesTheSameFilesAsTheAnalysisWithRocketDataFromOptions) {
  TempDir dir;
  const std::string flight = SimulatedFlight(dir);
  {
    // The simulator-ready engine file takes the motor's length from the
    // flight information's motor table.
    RocketDB withMotor;
    ASSERT_TRUE(LoadKdfFile(flight, withMotor).error.empty());
    // The second motor row carries "305", which must appear in the RASP engine file below.
    withMotor.MotorRows[1] = {"1", "305"};
    ASSERT_TRUE(SaveKdfFile(flight, withMotor).ok());
  }
  ProcessResult run =
      RunKavro({"motor", flight, "--weight", "4lbs", "--propellant", "0.1kg", "--json",
                "--thrust-csv", dir.file("t.csv"), "--eng", dir.file("e.eng"), "--eng-rasp",
                dir.file("r.eng"), "--drag-csv", dir.file("d.csv")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  json j = json::parse(run.out);
  // The CLI turns "4lbs" into kilograms at 0.4537205 per pound. The in-process run uses the same
  // product, so the floats compare exactly.
  EXPECT_EQ(j["RocketWeight"].get<float>(), 4 * 0.4537205f);
  EXPECT_EQ(j["PropellantMass"].get<float>(), 0.1f);

  RocketDB db;
  ASSERT_TRUE(LoadKdfFile(flight, db).error.empty());
  // The flight is interpreted before analysis, as the command does, or the figures would not
  // match.
  db.Interpret();
  db.RocketWeight = 4 * 0.4537205f;
  db.PropellantMass = 0.1f;
  ASSERT_TRUE(RunMotorAnalysis(db));
  EXPECT_EQ(j["TotalImpulse"].get<float>(), db.TotalImpulse);
  EXPECT_EQ(j["Thrust"].size(), db.Thrust.size());
  EXPECT_EQ(j["MachNumber"].size(), db.MachNumber.size());
  const std::vector<DragPoint> average = DragAveragePoints(db.DragCoefficient, db.MachNumber);
  ASSERT_EQ(j["DragAverage"].size(), average.size());
  ASSERT_FALSE(average.empty());
  // The JSON holds floats, so the library's drag points are narrowed the same way before
  // comparing.
  EXPECT_EQ(j["DragAverage"][0][0].get<float>(), static_cast<float>(average[0].mach));
  EXPECT_EQ(j["DragAverage"][0][1].get<float>(), static_cast<float>(average[0].cd));

  std::string expected;
  ASSERT_TRUE(FormatThrustCsv(db, expected).ok());
  EXPECT_EQ(ReadText(dir.file("t.csv")), expected);
  ASSERT_TRUE(FormatEngineFile(db, expected).ok());
  EXPECT_EQ(ReadText(dir.file("e.eng")), expected);
  ASSERT_TRUE(FormatDragCsv(db, expected).ok());
  EXPECT_EQ(ReadText(dir.file("d.csv")), expected);
  const std::string strict = ReadText(dir.file("r.eng"));
  // CheckRaspEngineFile returns an empty list when the file follows the strict format.
  EXPECT_TRUE(CheckRaspEngineFile(strict).empty()) << strict;
  EXPECT_NE(strict.find(" 305 0 "), std::string::npos) << strict;
}

TEST(KavroMotor, IspStepsOneSecondAtATimeFromTheComputedValue) {
  TempDir dir;
  const std::string flight = SimulatedFlight(dir);
  json computed = json::parse(RunKavro({"motor", flight, "--json"}).out);
  const float isp = computed["SpecificImpulse"];
  // Asks for an Isp three seconds above the computed one.
  ProcessResult run = RunKavro({"motor", flight, "--json", "--isp", std::to_string(isp + 3)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  json adjusted = json::parse(run.out);
  EXPECT_NEAR(adjusted["SpecificImpulse"].get<float>(), isp + 3, 1e-3);
  // Total impulse must scale by the same ratio as the Isp.
  EXPECT_NEAR(adjusted["TotalImpulse"].get<float>(),
              computed["TotalImpulse"].get<float>() * (isp + 3) / isp, 1e-2);
}

TEST(KavroMotor, RefusalsSayWhatIsMissingOrWhatToMove) {
  TempDir dir;
  const std::string flight = SimulatedFlight(dir);
  // A diameter of 0 counts as missing rocket information. The refusal names the option that would
  // supply it.
  ProcessResult missing = RunKavro({"motor", flight, "--diameter", "0"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Please enter all rocket information in the Motor Analysis page"),
            std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("--diameter"), std::string::npos);

  // MECO at sample 300 and apogee at 301 leave too short a span, and the error tells the user to
  // move one of them.
  ProcessResult tooShort = RunKavro({"motor", flight, "--meco", "300", "--apogee", "301"});
  EXPECT_EQ(tooShort.exitCode, 1);
  EXPECT_NE(tooShort.err.find("move MECO or apogee"), std::string::npos) << tooShort.err;

  // An unreadable weight and an absent flight file are bad usage (exit code 2), not analysis
  // failures.
  EXPECT_EQ(RunKavro({"motor", flight, "--weight", "3 stone"}).exitCode, 2);
  EXPECT_EQ(RunKavro({"motor", dir.file("absent.kdf")}).exitCode, 2);
}

TEST(KavroMotor, ARefusedBurnStillWritesTheDragCurveOfItsCoast) {
  TempDir dir;
  const std::string flight = SimulatedFlight(dir);
  ProcessResult run = RunKavro({"motor", flight, "--meco", "0", "--thrust-csv", dir.file("t.csv"),
                                "--drag-csv", dir.file("d.csv")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("MECO is at sample 0"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // Only the drag CSV may be written: the thrust CSV given on the same command must not appear.
  EXPECT_TRUE(ListFolder(dir.path()) == (std::vector<std::string>{"d.csv", "flight.kdf"}));

  RocketDB db;
  ASSERT_TRUE(LoadKdfFile(flight, db).error.empty());
  db.Interpret();
  db.MecoIndex = 0;
  // With MECO at 0 the motor part is refused, yet the drag part of the analysis still completes.
  EXPECT_TRUE(AnalyzeMotor(db).DragDone());
  std::string expected;
  ASSERT_TRUE(FormatDragCsv(db, expected).ok());
  EXPECT_EQ(ReadText(dir.file("d.csv")), expected);
}

} // namespace
} // namespace kavro::test
