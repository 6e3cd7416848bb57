#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/hand_flight.h"
#include "analysis/motor_analysis.h"
#include "analysis/thrust_curve.h"

namespace kavro::test {
namespace {

// Four boost samples (the third decelerating) and a coast at -1 G. Every
// boost speed lies below the last coast speed searched or equals it, so each
// boost sample's net acceleration is its own reading less the coast's -10
// counts: 50, 100, -30 and 100 counts.
void FillFourSampleBurn(RocketDB& db) {
  FillHandFlight(
      db,
      {{140, 0}, {190, 10}, {60, 20}, {190, 30}, {90, 40}, {90, 35}, {90, 30}, {90, 25}, {90, 20}},
      4, 8);
}

// Thrust of the four samples, worked by hand: mass from the propellant burned
// in proportion to the net acceleration so far, times the net acceleration.
constexpr double kHandThrust[] = {96.947600, 187.209158, -55.226702, 180.968853};

TEST(ThrustCurve, FollowsTheNetAccelerationAndKeepsClippedThrustInTheImpulse) {
  RocketDB db;
  FillFourSampleBurn(db);
  ASSERT_TRUE(RunMotorAnalysis(db));

  ASSERT_EQ(db.Thrust.size(), 4u);
  EXPECT_EQ(db.Thrust[0], 0.0f) << "the curve starts from rest whatever sample 0 gave";
  EXPECT_NEAR(db.Thrust[1], kHandThrust[1], 1e-3);
  EXPECT_EQ(db.Thrust[2], 0.0f) << "negative thrust is shown as 0";
  EXPECT_NEAR(db.Thrust[3], kHandThrust[3], 1e-3);
  EXPECT_NEAR(db.MaxThrust, kHandThrust[1], 1e-3);

  const double impulse = 0.01 * (kHandThrust[0] + kHandThrust[1] + kHandThrust[2] + kHandThrust[3]);
  EXPECT_NEAR(db.TotalImpulse, impulse, 1e-5) << "sample 0 and the negative sample both count";
  EXPECT_FLOAT_EQ(db.MecoTime, 0.04f);
  EXPECT_NEAR(db.AverageThrust, impulse / 0.04, 1e-3);
  EXPECT_NEAR(db.SpecificImpulse, impulse / 0.2 / 9.806194, 1e-5);
  EXPECT_EQ(db.MotorDesignation, "B102");
}

TEST(ThrustCurve, BoostSamplesUseTheSmoothedAccelerationWhenThereIsOne) {
  RocketDB db;
  FillFourSampleBurn(db);
  // The smoothed series in ft/s/s gives the same counts as the raw readings
  // did; the raw boost readings are spoiled to show they are not read.
  for (int i = 0; i <= 4; ++i) {
    db.AccelerationSmoothed.push_back(static_cast<float>((db.AccHi[i] - 100) * 3.217));
    db.AccHi[i] = 1000;
  }
  ASSERT_TRUE(RunMotorAnalysis(db));
  EXPECT_NEAR(db.Thrust[1], kHandThrust[1], 1e-3);
  EXPECT_NEAR(db.Thrust[3], kHandThrust[3], 1e-3);
}

// One boost sample reading +10 counts against a coast whose deceleration
// eases with speed; the total impulse gives back the coast acceleration c
// that was matched: impulse = period x (W - P/2) x (10 - c) / gain x g.
double MatchedCoastCounts(const RocketDB& db) {
  const double perCount = 0.01 * (2 - 0.1) / 10 * 9.806194;
  return 100 - db.TotalImpulse / perCount;
}

TEST(ThrustCurve, MatchesEachBoostSpeedOnTheCoast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float boostSpeed;
    double coastCounts;
  };
  const Case cases[] = {
      {"faster than burn-out: the first coast segment extended", 50, -40},
      {"equal to a coast speed", 40, -30},
      {"between two coast speeds", 25, -17.5},
      {"slower than the last coast sample searched", 15, -15},
      {"not a number", nan, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    // The search ends two samples before apogee: sample 4 would match a
    // speed of 15 but is never reached.
    FillHandFlight(db, {{200, c.boostSpeed}, {70, 40}, {80, 30}, {85, 20}, {88, 10}, {89, 5}}, 1,
                   5);
    ASSERT_TRUE(RunMotorAnalysis(db));
    EXPECT_NEAR(MatchedCoastCounts(db), c.coastCounts, 1e-3);
  }
}

TEST(ThrustCurve, ScalesTheCoastByTheDensityRatioOfTheTwoHeights) {
  RocketDB db;
  // The matched coast sample flies 8000 m up, where the air is e times thinner.
  FillHandFlight(db, {{200, 25}, {70, 40}, {80, 30}, {85, 20, 26246.72f}, {88, 10}, {89, 5}}, 1, 5);
  ASSERT_TRUE(RunMotorAnalysis(db));
  EXPECT_NEAR(100 - MatchedCoastCounts(db), 100 + 17.5 * std::exp(1.0), 1e-2);
}

TEST(ThrustCurve, AboveTheLastClassTheDesignationIsTheOverRangeWord) {
  RocketDB db;
  FillFourSampleBurn(db);
  db.RocketWeight = 1e6f;
  db.PropellantMass = 1e3f;
  ASSERT_TRUE(RunMotorAnalysis(db));
  ASSERT_GT(db.TotalImpulse, 1310720.0f);
  EXPECT_EQ(db.MotorDesignation.rfind("BigAss", 0), 0u) << db.MotorDesignation;
}

TEST(AdjustIsp, OneSecondUpFrom200ScalesTheCurveBy201Over200) {
  RocketDB db;
  FillFourSampleBurn(db);
  ASSERT_TRUE(RunMotorAnalysis(db));
  const FloatSeries thrust = db.Thrust;
  const float impulse = db.TotalImpulse, peak = db.MaxThrust;
  db.SpecificImpulse = 201;
  ASSERT_TRUE(AdjustIsp(db, 200));
  for (size_t n = 0; n < thrust.size(); ++n)
    EXPECT_FLOAT_EQ(db.Thrust[n], thrust[n] * 1.005f) << "entry " << n;
  EXPECT_EQ(db.Thrust[0], 0.0f);
  EXPECT_FLOAT_EQ(db.TotalImpulse, impulse * 1.005f);
  EXPECT_FLOAT_EQ(db.MaxThrust, peak * 1.005f);
  EXPECT_FLOAT_EQ(db.AverageThrust, db.TotalImpulse / 0.04f);
  EXPECT_EQ(db.MotorDesignation, "B103");
}

TEST(AdjustIsp, AnIspAtOrBelowZeroBecomesOne) {
  RocketDB db;
  FillFourSampleBurn(db);
  ASSERT_TRUE(RunMotorAnalysis(db));
  const float impulse = db.TotalImpulse;
  db.SpecificImpulse = 0.6f - 1.0f;
  ASSERT_TRUE(AdjustIsp(db, 0.6f));
  EXPECT_EQ(db.SpecificImpulse, 1.0f);
  EXPECT_NEAR(db.TotalImpulse, impulse / 0.6, 1e-4);
}

TEST(AdjustIsp, AboveTheLastClassTheWordMarksTheAdjustment) {
  RocketDB db;
  FillFourSampleBurn(db);
  ASSERT_TRUE(RunMotorAnalysis(db));
  db.TotalImpulse = 2e6f;
  db.SpecificImpulse = 101;
  ASSERT_TRUE(AdjustIsp(db, 100));
  EXPECT_EQ(db.MotorDesignation, "RBigAss" + std::to_string(std::lround(2.02e6 / 0.04)));
}

TEST(AdjustIsp, AZeroPreviousIspChangesNothing) {
  RocketDB db;
  FillFourSampleBurn(db);
  ASSERT_TRUE(RunMotorAnalysis(db));
  const float impulse = db.TotalImpulse;
  db.SpecificImpulse = 1;
  EXPECT_FALSE(AdjustIsp(db, 0));
  EXPECT_EQ(db.SpecificImpulse, 0.0f);
  EXPECT_EQ(db.TotalImpulse, impulse);
}

} // namespace
} // namespace kavro::test
