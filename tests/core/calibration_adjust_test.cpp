/*
 * Checks the four calibration nudges on a stored flight. Each nudge moves the 1 G reading or the
 * accelerometer gain by 0.1 and re-runs interpretation, so the series match a fresh load made with
 * the nudged values. At a limit a nudge returns false and leaves the field alone, but it still
 * reinterprets, and the label texts show the value held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/calibration_adjust.h"

namespace kavro {
namespace {

// A version-1 flight of 200 samples at 100 per second whose accelerometer
// reads 1 G on the pad and 3 G for a second; the stored 1 G and gain are
// used as they stand.
std::unique_ptr<RocketDB> StoredFlight(float oneG, float gain) {
  auto db = std::make_unique<RocketDB>();
  db->SourceVersion = 1;
  db->SamplePeriod = 0.01f;
  db->BaroPadCounts = 900;
  db->OneGCounts = oneG;
  db->AccGain = gain;
  for (int k = 0; k < 200; ++k) {
    db->AppendAccHi(k >= 40 && k < 140 ? 600 : 500);
    db->AppendBaroHi(900);
    db->AppendAccBaroLo(0);
    db->AppendState(0);
  }
  db->Interpret();
  return db;
}

TEST(CalibrationAdjust, EachNudgeMovesItsFieldByATenthAndReinterprets) {
  const struct {
    const char* name;
    std::function<bool(RocketDB&)> nudge;
    float oneG, gain;
  } cases[] = {
      {"1 G down", LowerOneGCounts, 499.9f, 50},
      {"1 G up", RaiseOneGCounts, 500.1f, 50},
      {"gain down", LowerAccGain, 500, 49.9f},
      {"gain up", RaiseAccGain, 500, 50.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = StoredFlight(500, 50);
    EXPECT_TRUE(c.nudge(*db));
    EXPECT_FLOAT_EQ(db->OneGCounts, c.oneG);
    EXPECT_FLOAT_EQ(db->AccGain, c.gain);
    // The same series as a fresh load with the nudged values.
    auto fresh = StoredFlight(db->OneGCounts, db->AccGain);
    EXPECT_EQ(db->Acceleration, fresh->Acceleration);
    EXPECT_EQ(db->Velocity, fresh->Velocity);
    EXPECT_EQ(db->InertialAltitude, fresh->InertialAltitude);
    EXPECT_EQ(db->AccHi, fresh->AccHi);
  }
}

TEST(CalibrationAdjust, UpThenDownGivesBackTheOriginalSeries) {
  auto db = StoredFlight(500, 50);
  const FloatSeries acceleration = db->Acceleration;
  const FloatSeries velocity = db->Velocity;
  RaiseOneGCounts(*db);
  // The series must differ between the two nudges, or the equality after lowering would prove
  // nothing.
  EXPECT_NE(db->Acceleration, acceleration);
  LowerOneGCounts(*db);
  EXPECT_EQ(db->OneGCounts, 500.0f);
  EXPECT_EQ(db->Acceleration, acceleration);
  EXPECT_EQ(db->Velocity, velocity);
}

TEST(CalibrationAdjust, LimitsStopTheChangeButNotTheReinterpretation) {
  auto db = StoredFlight(1.0f, 50);
  db->Acceleration.push_back(123); // a stale value that a re-run clears
  // A 1 G reading of 1.0 is at the lower limit, so the nudge is refused; the stale 123 is gone
  // anyway, because the length is what interpretation writes.
  EXPECT_FALSE(LowerOneGCounts(*db));
  EXPECT_EQ(db->OneGCounts, 1.0f);
  EXPECT_EQ(OneGLabelText(*db), "1 G    1.0");
  EXPECT_EQ(db->Acceleration.size(), 189u);

  db->AccGain = 98.95f;
  EXPECT_TRUE(RaiseAccGain(*db));
  EXPECT_FLOAT_EQ(db->AccGain, 99.05f);
  EXPECT_EQ(GainLabelText(*db), "Gain   99.0");
  // From 98.95 one raise is allowed, to 99.05, and the next one is refused.
  EXPECT_FALSE(RaiseAccGain(*db));
  EXPECT_FLOAT_EQ(db->AccGain, 99.05f);

  db->AccGain = 1.0f;
  EXPECT_FALSE(LowerAccGain(*db));
  EXPECT_EQ(db->AccGain, 1.0f);
  EXPECT_EQ(GainLabelText(*db), "Gain    1.0");

  db->OneGCounts = 999.0f;
  EXPECT_FALSE(RaiseOneGCounts(*db));
  // The gain label keeps one width as its number shrinks, while the 1 G label grows with its
  // number.
  EXPECT_EQ(OneGLabelText(*db), "1 G    999.0");
}

} // namespace
} // namespace kavro
