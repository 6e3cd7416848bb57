#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/drag_curve.h"
#include "analysis/drag_files.h"
#include "analysis/hand_flight.h"
#include "analysis/motor_analysis.h"
#include "analysis/motor_class.h"

namespace kavro::test {
namespace {

void FillShortBurn(RocketDB& db) {
  FillHandFlight(db, {{140, 0}, {190, 10}, {190, 30}, {90, 40}, {90, 35}, {90, 30}, {90, 25}}, 3,
                 6);
}

void ExpectNothingComputed(const RocketDB& db) {
  EXPECT_TRUE(db.Thrust.empty());
  EXPECT_EQ(db.TotalImpulse, 0.0f);
  EXPECT_EQ(db.MaxThrust, 0.0f);
  EXPECT_EQ(db.AverageThrust, 0.0f);
  EXPECT_EQ(db.SpecificImpulse, 0.0f);
  EXPECT_EQ(db.MotorDesignation, "");
}

TEST(MotorAnalysisGate, RefusesWithoutAFlightOrWithAnyRocketInputAtZero) {
  struct Case {
    const char* name;
    void (*spoil)(RocketDB&);
    MotorAnalysisOutcome outcome;
  };
  const Case cases[] = {
      {"no flight", [](RocketDB& db) { db.DataLoaded = 0; }, MotorAnalysisOutcome::NoFlight},
      {"weight", [](RocketDB& db) { db.RocketWeight = 0; },
       MotorAnalysisOutcome::RocketDataMissing},
      {"diameter", [](RocketDB& db) { db.RocketDiameter = 0; },
       MotorAnalysisOutcome::RocketDataMissing},
      {"propellant", [](RocketDB& db) { db.PropellantMass = 0; },
       MotorAnalysisOutcome::RocketDataMissing},
      {"temperature", [](RocketDB& db) { db.LaunchTemperature = 0; },
       MotorAnalysisOutcome::RocketDataMissing},
      {"pressure, which no formula uses", [](RocketDB& db) { db.LaunchPressure = 0; },
       MotorAnalysisOutcome::RocketDataMissing},
      {"negative inputs pass", [](RocketDB& db) { db.LaunchTemperature = -10; },
       MotorAnalysisOutcome::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    // Drag series from an earlier run stay when the gate refuses.
    db.DragCoefficient = {0.5f};
    c.spoil(db);
    MotorAnalysisResult result = AnalyzeMotor(db);
    EXPECT_EQ(result.outcome, c.outcome);
    if (c.outcome == MotorAnalysisOutcome::Done)
      continue;
    EXPECT_EQ(result.message, c.outcome == MotorAnalysisOutcome::NoFlight
                                  ? "There is no data file loaded"
                                  : "Please enter all rocket information in the Motor "
                                    "Analysis\npage of the Flight Information form.");
    ExpectNothingComputed(db);
    EXPECT_EQ(db.DragCoefficient.size(), 1u);
  }
}

TEST(MotorAnalysisGate, FlightsTheMethodCannotMeasureSayWhatToMove) {
  struct Case {
    const char* name;
    void (*spoil)(RocketDB&);
    const char* says;
  };
  const Case cases[] = {
      {"MECO at sample 0", [](RocketDB& db) { db.MecoIndex = 0; }, "move MECO"},
      {"MECO one sample before apogee", [](RocketDB& db) { db.ApogeeIndex = 4; },
       "burn-out must come at least two samples before apogee"},
      {"apogee before MECO", [](RocketDB& db) { db.ApogeeIndex = 1; }, "move MECO or apogee"},
      {"apogee beyond the series", [](RocketDB& db) { db.ApogeeIndex = 7; },
       "beyond the flight's 7 samples"},
      {"MECO beyond the smoothed series",
       [](RocketDB& db) {
         db.AccelerationSmoothed = {1, 2, 3};
       },
       "smoothed acceleration"},
      {"no interpreted series", [](RocketDB& db) { db.Velocity.clear(); }, "interpreted"},
      {"sample period 0", [](RocketDB& db) { db.SamplePeriod = 0; }, "sample period"},
      {"gain 0", [](RocketDB& db) { db.AccGain = 0; }, "gain"},
      {"boost nets summing to zero",
       [](RocketDB& db) {
         db.AccHi[0] = 40;
         db.AccHi[1] = 140;
         db.AccHi[2] = 90;
       },
       "no acceleration beyond the coast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    db.DragCoefficient = {0.5f};
    db.MachNumber = {0.1f};
    c.spoil(db);
    MotorAnalysisResult result = AnalyzeMotor(db);
    EXPECT_EQ(result.outcome, MotorAnalysisOutcome::FlightNotAnalysable);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    ExpectNothingComputed(db);
    EXPECT_TRUE(db.DragCoefficient.empty());
    EXPECT_TRUE(db.MachNumber.empty());
  }
}

TEST(MotorAnalysisGate, NonFiniteInputsLeaveNoNonFiniteResults) {
  struct Case {
    const char* name;
    void (*spoil)(RocketDB&);
  };
  const Case cases[] = {
      {"infinite weight",
       [](RocketDB& db) { db.RocketWeight = std::numeric_limits<float>::infinity(); }},
      {"sample period not a number",
       [](RocketDB& db) { db.SamplePeriod = std::numeric_limits<float>::quiet_NaN(); }},
      {"burn time beyond a float", [](RocketDB& db) { db.SamplePeriod = 3e38f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    db.MecoTime = 0.03f;
    c.spoil(db);
    MotorAnalysisResult result = AnalyzeMotor(db);
    EXPECT_EQ(result.outcome, MotorAnalysisOutcome::FlightNotAnalysable);
    ExpectNothingComputed(db);
    EXPECT_TRUE(std::isfinite(db.MecoTime)) << db.MecoTime;
  }
}

TEST(MotorClassTable, ThresholdsBelongToTheClassBelow) {
  struct Case {
    float impulse;
    float average;
    const char* designation;
  };
  const Case cases[] = {
      {1.0f, 1.0f, ""},
      {1.25f, 1.0f, ""},
      {1.2500001f, 3.0f, "A3"},
      {160.0f, 150.4f, "G150"},
      {160.00002f, 150.4f, "H150"},
      {655360.0f, 1000.0f, "S1000"},
      {1310720.0f, 2000.5f, "T2000"},
      {1310721.0f, 2001.5f, "BigAss2002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MotorClassTable(c.impulse, c.average), c.designation) << c.impulse;
    // The name alone is the designation without its thrust.
    std::string name = c.designation;
    name.erase(name.find_last_not_of("0123456789") + 1);
    EXPECT_EQ(MotorClassName(c.impulse), name) << c.impulse;
  }
  EXPECT_EQ(MotorClassTable(2e6f, 7.0f, kAdjustedOverRangeClass), "RBigAss7");
  EXPECT_EQ(MotorClassTable(-5.0f, 7.0f), "");
}

TEST(Atmosphere, SpeedOfSoundAndDensityRatio) {
  EXPECT_NEAR(SpeedOfSound(59, 0), 340.9086, 1e-3);
  // 303 / 0.3048 m up, the method's step for 3.5 F of cooling.
  EXPECT_NEAR(SpeedOfSound(62.5f, 303 / 0.3048f), 340.9086, 1e-3);
  EXPECT_FLOAT_EQ(AirDensityRatio(0), 1.0f);
  EXPECT_NEAR(AirDensityRatio(8000), std::exp(-1.0), 1e-6);
}

TEST(DragCurve, OneEntryPerCoastSampleFromTheDecelerationBeyondGravity) {
  RocketDB db;
  // Burn-out and apogee on the same sample: the coast has one entry.
  FillHandFlight(db, {{100, 0}, {100, 0}, {100, 328.084f, 0, -64.34f}}, 2, 2);
  ASSERT_TRUE(ComputeDragCurve(db).ok());
  ASSERT_EQ(db.DragCoefficient.size(), 1u);
  ASSERT_EQ(db.MachNumber.size(), 1u);
  // 1.8 kg decelerating at 2 G at 100 m/s in sea-level air, 2 in across.
  const double area = std::pow(2 * 0.0254000508, 2) * 0.25 * M_PI;
  const double drag = 1.8 * (64.34 * 0.3048 - 9.805);
  EXPECT_NEAR(db.DragCoefficient[0], 2 * drag / (100.0 * 100.0 * 1.225 * area), 1e-4);
  EXPECT_NEAR(db.MachNumber[0], 100 / 340.9086, 1e-5);
}

TEST(DragCurve, AnEntryWithAZeroDivisorIsStoredAsZero) {
  struct Case {
    const char* name;
    void (*spoil)(RocketDB&);
    size_t entry; // the entry that has no value
    bool machToo; // no Mach number either
  };
  const Case cases[] = {
      {"apogee at rest", [](RocketDB& db) { db.Velocity[6] = 0; }, 3, false},
      {"no speed of sound in air below absolute zero",
       [](RocketDB& db) { db.LaunchTemperature = -500; }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    c.spoil(db);
    ASSERT_TRUE(AnalyzeMotor(db).ok());
    ASSERT_EQ(db.DragCoefficient.size(), 4u) << "one entry per coast sample still";
    ASSERT_EQ(db.MachNumber.size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
      EXPECT_TRUE(std::isfinite(db.DragCoefficient[j])) << j;
      EXPECT_TRUE(std::isfinite(db.MachNumber[j])) << j;
    }
    EXPECT_EQ(db.MachNumber[c.entry], 0.0f);
    EXPECT_EQ(db.DragCoefficient[c.entry] == 0.0f, !c.machToo);
    std::string csv;
    ASSERT_TRUE(FormatDragCsv(db, csv).ok());
    EXPECT_EQ(csv.find("inf"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("nan"), std::string::npos) << csv;
  }
}

} // namespace
} // namespace kavro::test
