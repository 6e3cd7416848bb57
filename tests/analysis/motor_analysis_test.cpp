#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/drag_curve.h"
#include "analysis/drag_files.h"
#include "analysis/hand_flight.h"
#include "analysis/motor_analysis.h"
#include "analysis/motor_class.h"
#include "analysis/thrust_curve.h"

namespace kavro::test {
namespace {

// Seven samples: three boost samples above the 100-count rest level, then a coast from MECO at
// sample 3 to apogee at sample 6. That gives the four drag entries most cases below count on.
void FillShortBurn(RocketDB& db) {
  FillHandFlight(db, {{140, 0}, {190, 10}, {190, 30}, {90, 40}, {90, 35}, {90, 30}, {90, 25}}, 3,
                 6);
}

// Every refused burn must leave this state: no thrust curve, impulse, peak, average thrust and Isp
// at zero, and no designation.
void ExpectNothingComputed(const RocketDB& db) {
  EXPECT_TRUE(db.Thrust.empty());
  EXPECT_EQ(db.TotalImpulse, 0.0f);
  EXPECT_EQ(db.MaxThrust, 0.0f);
  EXPECT_EQ(db.AverageThrust, 0.0f);
  EXPECT_EQ(db.SpecificImpulse, 0.0f);
  EXPECT_EQ(db.MotorDesignation, "");
}

// Each case zeroes one rocket input or the loaded flag. Zero counts as missing even for pressure,
// while a negative temperature is let through and the analysis completes.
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
    // A gate refusal stops both halves, so each Done flag follows the outcome alone.
    EXPECT_EQ(result.ThrustDone(), c.outcome == MotorAnalysisOutcome::Done);
    EXPECT_EQ(result.DragDone(), c.outcome == MotorAnalysisOutcome::Done);
    if (c.outcome == MotorAnalysisOutcome::Done)
      continue;
    // Both halves carry the gate's message as their own error, so a caller reading either one sees
    // the same text.
    EXPECT_EQ(result.thrust.error, result.message);
    EXPECT_EQ(result.drag.error, result.message);
    EXPECT_EQ(result.message, c.outcome == MotorAnalysisOutcome::NoFlight
                                  ? "There is no data file loaded"
                                  : "Please enter all rocket information in the Motor "
                                    "Analysis\npage of the Flight Information form.");
    ExpectNothingComputed(db);
    EXPECT_EQ(db.DragCoefficient.size(), 1u);
  }
}

// The rocket inputs stay intact, but each case gives the method a flight it cannot measure: events
// out of order or out of range, a missing or short series, a zero period or gain, or a boost that
// nets to nothing. The message must name what to change, and the drag half is judged on its own
// coast.
TEST(MotorAnalysisGate, FlightsTheMethodCannotMeasureSayWhatToMove) {
  // dragEntries: the coast's entries when the drag half still measures it,
  // 0 when the events leave it no coast either.
  struct Case {
    const char* name;
    void (*spoil)(RocketDB&);
    const char* says;
    size_t dragEntries;
  };
  const Case cases[] = {
      {"MECO at sample 0", [](RocketDB& db) { db.MecoIndex = 0; }, "move MECO", 7},
      {"MECO one sample before apogee", [](RocketDB& db) { db.ApogeeIndex = 4; },
       "burn-out must come at least two samples before apogee", 2},
      {"apogee before MECO", [](RocketDB& db) { db.ApogeeIndex = 1; }, "move MECO or apogee", 0},
      {"apogee beyond the series", [](RocketDB& db) { db.ApogeeIndex = 7; },
       "beyond the flight's 7 samples", 0},
      {"MECO beyond the smoothed series",
       [](RocketDB& db) {
         // Three smoothed entries put MECO, at index 3, just past the end of that series. The
         // coast in the other series still yields four drag entries.
         db.AccelerationSmoothed = {1, 2, 3};
       },
       "smoothed acceleration", 4},
      {"no interpreted series", [](RocketDB& db) { db.Velocity.clear(); }, "interpreted", 0},
      {"sample period 0", [](RocketDB& db) { db.SamplePeriod = 0; }, "sample period", 4},
      {"gain 0", [](RocketDB& db) { db.AccGain = 0; }, "gain", 4},
      {"boost nets summing to zero",
       [](RocketDB& db) {
         // Rewrites the three boost samples so they net to zero, as the case name says, while the
         // coast samples stay as they were.
         db.AccHi[0] = 40;
         db.AccHi[1] = 140;
         db.AccHi[2] = 90;
       },
       "no acceleration beyond the coast", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    // Stale one-entry series: a size of 0 or of the coast length afterwards shows the drag half
    // replaced them rather than keeping them.
    db.DragCoefficient = {0.5f};
    db.MachNumber = {0.1f};
    c.spoil(db);
    MotorAnalysisResult result = AnalyzeMotor(db);
    // Unlike the gate refusals above, every case here shares one outcome and differs only in its
    // message.
    EXPECT_EQ(result.outcome, MotorAnalysisOutcome::FlightNotAnalysable);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_FALSE(result.ThrustDone());
    EXPECT_EQ(result.thrust.error, result.message);
    ExpectNothingComputed(db);
    // The drag half stands on its own: it is done exactly when the coast is
    // there, and then the earlier run's entries are gone.
    EXPECT_EQ(result.DragDone(), c.dragEntries > 0) << result.drag.error;
    EXPECT_EQ(db.DragCoefficient.size(), c.dragEntries);
    EXPECT_EQ(db.MachNumber.size(), c.dragEntries);
  }
}

// A whole run is set beside one whose boost is refused over the same coast and inputs. The drag
// series, the drag CSV text and the count of averaged points must all match.
TEST(MotorAnalysisGate, ARefusedBurnLeavesTheDragCurveOfAGoodCoast) {
  RocketDB whole;
  FillShortBurn(whole);
  MotorAnalysisResult done = AnalyzeMotor(whole);
  ASSERT_TRUE(done.ok());
  EXPECT_TRUE(done.ThrustDone() && done.DragDone());
  EXPECT_EQ(done.message, "");

  // The same coast behind a burn whose boost samples net to nothing.
  RocketDB flight;
  FillShortBurn(flight);
  flight.AccHi[0] = 40;
  flight.AccHi[1] = 140;
  flight.AccHi[2] = 90;
  // A stale burn time. The refused run must replace it with this MECO's 3 samples × 0.01 s.
  flight.MecoTime = 5;
  MotorAnalysisResult result = AnalyzeMotor(flight);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.ThrustDone());
  EXPECT_TRUE(result.DragDone());
  // The record-level call reports failure here because the thrust half is refused, even though the
  // drag half is done.
  EXPECT_FALSE(RunMotorAnalysis(flight));
  ExpectNothingComputed(flight);
  // The burn time is that of this MECO, not of an earlier run.
  EXPECT_FLOAT_EQ(flight.MecoTime, 0.03f);
  EXPECT_EQ(flight.DragCoefficient, whole.DragCoefficient);
  EXPECT_EQ(flight.MachNumber, whole.MachNumber);
  std::string refused;
  std::string expected;
  // The drag CSV accepts the refused flight's series as current, since their length fits its
  // coast.
  ASSERT_TRUE(FormatDragCsv(flight, refused).ok());
  ASSERT_TRUE(FormatDragCsv(whole, expected).ok());
  EXPECT_EQ(refused, expected);
  EXPECT_EQ(DragAveragePoints(flight.DragCoefficient, flight.MachNumber).size(),
            DragAveragePoints(whole.DragCoefficient, whole.MachNumber).size());
}

// After one run, Isp is raised by 1 through AdjustIsp as a marker. AnalysisOfRecord must keep the
// marker when nothing changed. After any event move, cleared curves or missing input, it must
// rerun and match a fresh AnalyzeMotor on the same changed flight.
TEST(MotorAnalysisGate, TheRecordsAnalysisRunsAgainOnlyWhenItsCurvesAreNotCurrent) {
  struct Case {
    const char* name;
    void (*change)(RocketDB&);
    bool runsAgain; // the Isp step made after the first run is gone
  };
  // The "both moved back" case shifts MECO to 2 and apogee to 5. The coast keeps its length of
  // four but still counts as not current.
  const Case cases[] = {
      {"nothing changed", [](RocketDB&) {}, false},
      {"MECO moved on", [](RocketDB& db) { db.MecoIndex = 4; }, true},
      {"MECO moved back", [](RocketDB& db) { db.MecoIndex = 2; }, true},
      {"apogee moved on", [](RocketDB& db) { db.ApogeeIndex = 5; }, true},
      {"both moved back together", [](RocketDB& db) { --db.MecoIndex, --db.ApogeeIndex; }, true},
      {"curves cleared", [](RocketDB& db) { db.ResetMotorResults(); }, true},
      {"rocket data gone", [](RocketDB& db) { db.RocketDiameter = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillShortBurn(db);
    ASSERT_TRUE(RunMotorAnalysis(db));
    // Keeps the computed Isp so the adjusted value, computed + 1, can be told apart from a rerun.
    const float computed = db.SpecificImpulse;
    db.SpecificImpulse = computed + 1;
    ASSERT_TRUE(AdjustIsp(db, computed));
    c.change(db);
    const MotorAnalysisResult result = AnalysisOfRecord(db);
    if (!c.runsAgain) {
      EXPECT_TRUE(result.ok());
      EXPECT_FLOAT_EQ(db.SpecificImpulse, computed + 1);
      continue;
    }
    // As a fresh analysis of the changed flight says and computes.
    RocketDB fresh;
    FillShortBurn(fresh);
    c.change(fresh);
    const MotorAnalysisResult expected = AnalyzeMotor(fresh);
    EXPECT_EQ(result.outcome, expected.outcome);
    EXPECT_EQ(result.thrust.error, expected.thrust.error);
    EXPECT_EQ(result.drag.error, expected.drag.error);
    // Exact equality: the rerun must give bit-identical results, not merely close ones.
    EXPECT_EQ(db.SpecificImpulse, fresh.SpecificImpulse);
    EXPECT_EQ(db.Thrust, fresh.Thrust);
    // A refusal at the gate keeps the earlier drag series in both.
    if (expected.DragDone()) {
      EXPECT_EQ(db.DragCoefficient, fresh.DragCoefficient);
    }
  }
}

// Each case feeds a non-finite or huge input. One is a period of 3e38 s, whose product with the 3
// burn samples, about 9e38, overflows a float. The burn must be refused without storing anything
// non-finite.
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
    // A finite burn time to start from; the refusal must not overwrite it with inf or NaN.
    db.MecoTime = 0.03f;
    c.spoil(db);
    MotorAnalysisResult result = AnalyzeMotor(db);
    EXPECT_EQ(result.outcome, MotorAnalysisOutcome::FlightNotAnalysable);
    ExpectNothingComputed(db);
    EXPECT_TRUE(std::isfinite(db.MecoTime)) << db.MecoTime;
    // The drag half, done on its own, stores no value off every scale either.
    for (size_t j = 0; j < db.DragCoefficient.size(); ++j) {
      EXPECT_TRUE(std::isfinite(db.DragCoefficient[j])) << j;
      EXPECT_TRUE(std::isfinite(db.MachNumber[j])) << j;
    }
  }
}

// Each bound belongs to the class below it: 1.25 N s gives no class and the next float up is A,
// and 160 is still G while the next float up is H. Average thrust is rounded into the designation
// with halves going to even, so 2000.5 gives 2000 and 2001.5 gives 2002. Above 1310720 N s the
// table names its over-range class.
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
    // Cuts the trailing thrust digits, so "A3" becomes "A". An empty designation stays empty
    // because npos + 1 wraps to 0.
    name.erase(name.find_last_not_of("0123456789") + 1);
    EXPECT_EQ(MotorClassName(c.impulse), name) << c.impulse;
  }
  // With kAdjustedOverRangeClass the over-range name gains an R prefix.
  EXPECT_EQ(MotorClassTable(2e6f, 7.0f, kAdjustedOverRangeClass), "RBigAss7");
  // A negative impulse falls in no class.
  EXPECT_EQ(MotorClassTable(-5.0f, 7.0f), "");
}

TEST(Atmosphere, SpeedOfSoundAndDensityRatio) {
  // 59 F at ground level gives 340.9086 m/s, the reference Mach is measured against below.
  EXPECT_NEAR(SpeedOfSound(59, 0), 340.9086, 1e-3);
  // 303 / 0.3048 m up, the method's step for 3.5 F of cooling.
  EXPECT_NEAR(SpeedOfSound(62.5f, 303 / 0.3048f), 340.9086, 1e-3);
  EXPECT_FLOAT_EQ(AirDensityRatio(0), 1.0f);
  // At 8000 ft the density ratio is exp(-1) of its sea-level value.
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
  // 64.34 ft/s² is 19.61 m/s²; less 9.805 m/s² for gravity, times the 1.8 kg left once the 0.2 kg
  // of propellant is gone.
  const double drag = 1.8 * (64.34 * 0.3048 - 9.805);
  EXPECT_NEAR(db.DragCoefficient[0], 2 * drag / (100.0 * 100.0 * 1.225 * area), 1e-4);
  // Mach is speed over the 59 F speed of sound, about 0.2933.
  EXPECT_NEAR(db.MachNumber[0], 100 / 340.9086, 1e-5);
}

// Two ways a divisor reaches zero. Zero speed at apogee (sample 6, coast entry 3) zeroes both the
// coefficient and Mach there. A temperature below absolute zero leaves no speed of sound, so Mach
// at entry 0 is 0 while the coefficient stays nonzero.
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
    // The written CSV must not spell out a non-finite value as "inf" or "nan".
    std::string csv;
    ASSERT_TRUE(FormatDragCsv(db, csv).ok());
    EXPECT_EQ(csv.find("inf"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("nan"), std::string::npos) << csv;
  }
}

} // namespace
} // namespace kavro::test
