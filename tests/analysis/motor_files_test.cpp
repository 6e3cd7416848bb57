/*
 * Checks the text of the motor files: the thrust CSV, the engine file thinned to 32 points, the
 * RASP engine file and its checker, and the drag CSV. It also checks the tests that a stored
 * thrust or drag series still fits the record's MECO and apogee. FillCurve's entries are n + 0.25,
 * so each expected line traces back to one entry number. Each writer refuses a curve whose length
 * no longer matches MecoIndex and asks for the motor analysis to be run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <fmt/format.h>

#include "analysis/drag_files.h"
#include "analysis/motor_files.h"
#include "analysis/rasp_engine.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

// A curve of the given burn length whose entry n is n + 0.25 N (entry 0 is
// 0), at 0.01 s per sample.
void FillCurve(RocketDB& db, int meco) {
  db.Reset();
  db.SamplePeriod = 0.01f;
  db.MecoIndex = meco;
  db.MotorDesignation = "H150";
  db.PropellantMass = 0.12f;
  db.MotorTotalMass = 0;
  db.RocketDiameter = 2.6f;
  db.RocketLength = 48;
  db.MotorRows[1] = {"1", "1219"}; // the motor's length, mm
  // Entry 0 is zero, and the curve has exactly meco entries, the length the writers compare with
  // MecoIndex.
  db.Thrust.push_back(0);
  for (int n = 1; n < meco; ++n)
    db.Thrust.push_back(static_cast<float>(n) + 0.25f);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(ThrustCsv, EachRowCarriesTheThrustOfTheSampleBefore) {
  RocketDB db;
  FillCurve(db, 4);
  std::string text;
  ASSERT_TRUE(FormatThrustCsv(db, text).ok());
  EXPECT_EQ(text, "# Time, Thrust\n0.000, 0.0\n0.010, 0.0\n0.020, 1.2\n0.030, 2.2\n");

  FillCurve(db, 1);
  ASSERT_TRUE(FormatThrustCsv(db, text).ok());
  EXPECT_EQ(text, "# Time, Thrust\n0.000, 0.0\n");
}

// A one-entry curve still gives two points, at 0 and 0.01 s, both zero. The header shows diameter
// and length as 0.0, delay 0, 0.120 kg propellant and 0.000 total mass.
TEST(EngineFile, ShortBurnsKeepEverySample) {
  RocketDB db;
  FillCurve(db, 1);
  std::string text;
  ASSERT_TRUE(FormatEngineFile(db, text).ok());
  EXPECT_EQ(text, ";\nH150  0.0 0.0 0 0.120 0.000 Exp\n0.000     0.0\n0.010     0.0\n;\n");

  // Without a designation, the header starts with the spaces that followed it.
  db.MotorDesignation.clear();
  ASSERT_TRUE(FormatEngineFile(db, text).ok());
  EXPECT_EQ(Lines(text)[1], "  0.0 0.0 0 0.120 0.000 Exp");
}

// Point j sits at sample j × step and shows entry (j − 1) × step. With step 3, point 32 is at
// 0.960 s showing entry 93 (93.2), and the closing zero follows at sample 99.
TEST(EngineFile, LongBurnsAreThinnedTo32Points) {
  struct Case {
    int meco;
    int step;
  };
  for (Case c : {Case{33, 1}, Case{100, 3}}) {
    SCOPED_TRACE(c.meco);
    RocketDB db;
    FillCurve(db, c.meco);
    std::string text;
    ASSERT_TRUE(FormatEngineFile(db, text).ok());
    const auto lines = Lines(text);
    // Comment line, engine line, the zero point at 0, 32 thinned points, the closing zero and the
    // final semicolon.
    ASSERT_EQ(lines.size(), 2u + 1 + 32 + 1 + 1);
    EXPECT_EQ(lines[2], "0.000     0.0");
    for (int j = 1; j <= 32; ++j) {
      const int sample = j * c.step;
      const int entry = (j - 1) * c.step;
      // Entry e holds e + 0.25, which prints with one decimal as e.2.
      const std::string thrust = entry == 0 ? "0.0" : fmt::format("{}.2", entry);
      EXPECT_EQ(lines[2 + j],
                fmt::format("{}.{:03}     {}", sample / 100, sample % 100 * 10, thrust))
          << "point " << j;
    }
    const int closing = 33 * c.step;
    EXPECT_EQ(lines[35], fmt::format("{}.{:03}     0.0", closing / 100, closing % 100 * 10));
    EXPECT_EQ(lines[36], ";");
  }
}

// A 10-entry curve fits only MECO 10, so pointing MECO elsewhere must make every writer refuse.
TEST(EngineFile, RefusesACurveOfAnotherMeco) {
  RocketDB db;
  FillCurve(db, 10);
  db.MecoIndex = 12;
  std::string text;
  EXPECT_NE(FormatEngineFile(db, text).error.find("run the motor analysis"), std::string::npos);
  EXPECT_FALSE(FormatThrustCsv(db, text).ok());
  EXPECT_FALSE(FormatRaspEngineFile(db, {0, 0.12}, text).ok());
  // MECO moved back: the longer curve is not this burn's either.
  db.MecoIndex = 8;
  EXPECT_NE(FormatThrustCsv(db, text).error.find("run the motor analysis"), std::string::npos);
  EXPECT_FALSE(FormatEngineFile(db, text).ok());
}

// The engine file has zero diameter, length and total mass, a first point at time 0 and zero
// thrust inside the curve, and the RASP checker must name each of these. The RASP writer's file
// passes. Its 2.6 in diameter becomes 66 mm, its length comes from the motor table, and the
// propellant mass stands in as total mass when none is set.
TEST(RaspEngineFile, TheCheckerNamesWhatTheOlderFileBreaksAndPassesTheNewOne) {
  RocketDB db;
  FillCurve(db, 100);
  std::string older, newer;
  ASSERT_TRUE(FormatEngineFile(db, older).ok());
  ASSERT_TRUE(FormatRaspEngineFile(db, {0, 1.0}, newer).ok());

  std::string problems;
  for (const auto& problem : CheckRaspEngineFile(older))
    problems += problem + "\n";
  for (const char* broken : {"diameter is 0.0", "length is 0.0", "total mass 0.000 is below",
                             "first point is at time 0.000", "zero thrust before the last"})
    EXPECT_NE(problems.find(broken), std::string::npos) << broken << " in\n" << problems;

  EXPECT_EQ(CheckRaspEngineFile(newer), std::vector<std::string>{}) << newer;
  const auto lines = Lines(newer);
  EXPECT_EQ(lines[1], "H150 66 1219 0 0.120 0.120 Exp");
  // Comment and engine lines, 32 points ending with zero thrust at the 1.000 s burn-out, then the
  // semicolon; there is no leading point at time 0.
  EXPECT_EQ(lines.size(), 2u + 32 + 1);
  EXPECT_EQ(lines[lines.size() - 2], "1.000 0.0");
}

// Entry n is written at n × 0.01 s, and entries with zero thrust (0 and 2) are dropped. An empty
// designation becomes Unrated, and a set total mass of 0.3 kg is written as given.
TEST(RaspEngineFile, LeavesOutSamplesWithoutThrustAndNamesAnUnratedMotor) {
  RocketDB db;
  FillCurve(db, 6);
  db.Thrust[2] = 0;
  db.MotorDesignation.clear();
  db.MotorTotalMass = 0.3f;
  std::string text;
  ASSERT_TRUE(FormatRaspEngineFile(db, {0, 0.06}, text).ok());
  EXPECT_EQ(text, "; thrust curve measured in flight, from ignition to burn-out\n"
                  "Unrated 66 1219 0 0.120 0.300 Exp\n"
                  "0.010 1.2\n0.030 3.2\n0.040 4.2\n0.050 5.2\n0.060 0.0\n;\n");
}

// The curve starts at ignition, not at the first sample: the pad time
// before the motor lit is left out and the times count from ignition.
TEST(RaspEngineFile, RunsFromIgnitionToBurnOut) {
  // With ignition at 0.04 s, entries 5 to 7 appear at 0.01 to 0.03 s. Entry 4, at ignition itself,
  // is left out, and the zero point lands at the 0.08 s burn-out, 0.04 s after ignition.
  RocketDB db;
  FillCurve(db, 10);
  std::string text;
  ASSERT_TRUE(FormatRaspEngineFile(db, {0.04, 0.08}, text).ok());
  const auto lines = Lines(text);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{"0.010 5.2", "0.020 6.2", "0.030 7.2", "0.040 0.0", ";"}));
}

// The motor's length comes from the motor table, never the rocket's.
TEST(RaspEngineFile, TakesTheMotorsLengthFromTheMotorTable) {
  // A bare number is taken as mm, and cm and inches are converted to whole mm: 12 in is 304.8,
  // which gives 305. Empty, absent, non-numeric and zero lengths are refused.
  const struct {
    StringList row;
    const char* length; // the header's length field, or nullptr when refused
  } cases[] = {
      {{"1", "305"}, "305"},    {{"1", "30.5 cm"}, "305"}, {{"1", "12in"}, "305"},
      {{"1", "305 mm"}, "305"}, {{"1", ""}, nullptr},      {{}, nullptr},
      {{"1", "long"}, nullptr}, {{"1", "0"}, nullptr},
  };
  for (const auto& c : cases) {
    RocketDB db;
    FillCurve(db, 6);
    db.MotorRows[1] = c.row;
    std::string text;
    const Status status = FormatRaspEngineFile(db, {0, 0.06}, text);
    if (c.length == nullptr) {
      EXPECT_NE(status.error.find("motor's length"), std::string::npos) << status.error;
      continue;
    }
    ASSERT_TRUE(status.ok()) << status.error;
    EXPECT_EQ(Lines(text)[1], fmt::format("H150 66 {} 0 0.120 0.120 Exp", c.length));
  }
}

TEST(RaspEngineFile, TheCheckerHoldsEachRule) {
  const std::string header = "H150 66 1219 0 0.120 0.250 Exp\n";
  struct Case {
    std::string text;
    const char* says;
  };
  // 32 thrust points plus the closing zero make 33 points, one over the limit.
  std::string tooMany = header;
  for (int n = 1; n <= 32; ++n)
    tooMany += fmt::format("{}.0 5.0\n", n);
  tooMany += "33.0 0.0\n;\n";
  // Each case breaks one rule, and the checker's first reported problem must name it.
  const Case cases[] = {
      {"H150 66 1219 0 0.120 Exp\n0.1 5.0\n0.2 0.0\n;\n", "6 fields"},
      {"H150 66 1219 x 0.120 0.250 Exp\n0.1 5.0\n0.2 0.0\n;\n", "delays"},
      {header + "0.1 5.0\n0.1 4.0\n0.2 0.0\n;\n", "does not increase"},
      {header + "0.1 5.0\n0.2 4.0\n;\n", "last point must have zero thrust"},
      {header + "0.1 5.0\n0.2 0.0\n", "does not end with"},
      {header + "0.1 5.0\n0.2 0.0\n;\n0.3 1.0\n", "after the closing"},
      {header + "0.2 0.0\n;\n", "no thrust point before"},
      {header + "0.1 -5.0\n0.2 0.0\n;\n", "negative"},
      {tooMany, "33 points"},
      {"; only a comment\n", "no engine line"},
  };
  for (const Case& c : cases) {
    const auto problems = CheckRaspEngineFile(c.text);
    ASSERT_FALSE(problems.empty()) << c.text;
    EXPECT_NE(problems.front().find(c.says), std::string::npos) << problems.front();
  }
  // A leading comment line is allowed.
  EXPECT_TRUE(CheckRaspEngineFile("; c\n" + header + "0.1 5.0\n0.2 0.0\n;\n").empty());
  // Delays written as a dashed list with P pass, and so do the other header fields shown here.
  EXPECT_TRUE(CheckRaspEngineFile("m 1 2 3-5-P 1 1 x\n0.1 5.0\n0.2 0.0\n;\n").empty());
}

TEST(DragCsv, WritesEveryEntryRounded) {
  RocketDB db;
  db.MachNumber = {0.51234f, -0.0012f};
  db.DragCoefficient = {0.4567f, 3.25f};
  TempDir dir;
  ASSERT_TRUE(WriteDragCsv(db, dir.file("cd.csv")).ok());
  // Mach is written with three decimals and CD with one, so 3.25 shows as 3.2; a negative Mach
  // entry is still written.
  EXPECT_EQ(ReadText(dir.file("cd.csv")), "Mach #, CD\n0.512, 0.5\n-0.001, 3.2\n");
}

TEST(DragCurve, IsCurrentWithOneEntryPerSampleOfTheCoast) {
  struct Case {
    const char* name;
    int meco;
    int apogee;
    size_t cd;
    size_t mach;
    bool current;
  };
  // Current only when both series hold apogee − MECO + 1 entries: 3 to 6 needs 4, MECO on apogee
  // needs 1, and apogee before MECO is never current.
  const Case cases[] = {
      {"coast of four", 3, 6, 4, 4, true},
      {"MECO on apogee", 5, 5, 1, 1, true},
      {"apogee moved on", 3, 7, 4, 4, false},
      {"nothing computed", 3, 6, 0, 0, false},
      {"series of different lengths", 3, 6, 4, 3, false},
      {"apogee before MECO", 6, 3, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    db.MecoIndex = c.meco;
    db.ApogeeIndex = c.apogee;
    db.DragCoefficient.assign(c.cd, 0.5f);
    db.MachNumber.assign(c.mach, 0.3f);
    const Status status = CheckDragCurveCurrent(db);
    EXPECT_EQ(status.ok(), c.current) << status.error;
    if (!c.current) {
      EXPECT_NE(status.error.find("run the motor analysis"), std::string::npos) << status.error;
    }
  }
}

// CD equals the entry index and Mach is 0.1 × index, except for a negative Mach at entry 5. Points
// start at entry 4 in blocks of three, each taking the mean CD of its block and the Mach of the
// block's last entry. Six entries make no full block, entries 4 to 6 give CD 5 at Mach 0.6, and
// entries 7 to 9 give CD 8 at Mach 0.9.
TEST(DragAveragePoints, OnePointPerBlockOfThreeFromEntryFour) {
  FloatSeries cd, mach;
  for (int n = 0; n < 10; ++n) {
    cd.push_back(static_cast<float>(n));
    mach.push_back(n == 5 ? -1.0f : 0.1f * static_cast<float>(n));
  }
  auto first = [&](int entries) {
    return DragAveragePoints(FloatSeries(cd.begin(), cd.begin() + entries),
                             FloatSeries(mach.begin(), mach.begin() + entries));
  };
  EXPECT_TRUE(first(6).empty());
  const auto seven = first(7);
  ASSERT_EQ(seven.size(), 1u);
  EXPECT_FLOAT_EQ(seven[0].mach, 0.6f);
  EXPECT_DOUBLE_EQ(seven[0].cd, 5.0);
  const auto ten = first(10);
  ASSERT_EQ(ten.size(), 2u);
  EXPECT_FLOAT_EQ(ten[1].mach, 0.9f);
  EXPECT_DOUBLE_EQ(ten[1].cd, 8.0);

  const auto raw = DragRawPoints(cd, mach);
  EXPECT_EQ(raw.size(), 9u) << "the negative Mach number is not plotted raw";
}

} // namespace
} // namespace kavro::test
