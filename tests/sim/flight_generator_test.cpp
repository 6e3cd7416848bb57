#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/rocket_db.h"
#include "sim/flight_generator.h"
#include "sim/sensor_model.h"
#include "sim/varied_flight.h"

namespace kavro::sim {
namespace {

constexpr int kRates[] = {200, 100, 50, 20, 10};
constexpr int kVersions[] = {0, 1, 2, 3};

// A flight whose 1 G reading every file version can store exactly.
FlightPlan InterpretablePlan(int rate, int version) {
  FlightPlan plan;
  plan.sampleRate = rate;
  plan.fileVersion = version;
  plan.oneGCounts = 500;
  return plan;
}

// Index of the first sample from `from` on for which `has` holds, -1 if none.
int FirstIndex(const IntSeries& series, const std::function<bool(int32_t)>& has, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < series.size(); ++i)
    if (has(series[i]))
      return static_cast<int>(i);
  return -1;
}

bool AllFrom(const IntSeries& series, int from, const std::function<bool(int32_t)>& has) {
  return std::all_of(series.begin() + from, series.end(), has);
}

TEST(FlightGenerator, SameSeedGivesTheSameSamplesAndAnotherSeedOtherNoise) {
  FlightPlan plan;
  RocketDB first, again, other;
  const FlightTruth truth = GenerateFlight(plan, first);
  GenerateFlight(plan, again);
  plan.seed = 2;
  const FlightTruth otherTruth = GenerateFlight(plan, other);

  EXPECT_EQ(first.AccHi, again.AccHi);
  EXPECT_EQ(first.BaroHi, again.BaroHi);
  EXPECT_EQ(first.AccBaroLo, again.AccBaroLo);
  EXPECT_EQ(first.State, again.State);
  EXPECT_NE(first.AccHi, other.AccHi);
  EXPECT_NE(first.BaroHi, other.BaroHi);
  // The noise changes, the flight does not.
  EXPECT_EQ(truth.apogeeTimeS, otherTruth.apogeeTimeS);
  EXPECT_EQ(truth.drogueSample, otherTruth.drogueSample);
}

class EveryRateAndVersion : public testing::TestWithParam<std::tuple<int, int>> {
protected:
  int Rate() const { return std::get<0>(GetParam()); }
  int Version() const { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(FlightGenerator, EveryRateAndVersion,
                         testing::Combine(testing::ValuesIn(kRates), testing::ValuesIn(kVersions)),
                         [](const auto& info) {
                           return "Rate" + std::to_string(std::get<0>(info.param)) + "Version" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST_P(EveryRateAndVersion, RecordsAFullFlightAsTheAltimeterDoes) {
  FlightPlan plan;
  plan.sampleRate = Rate();
  plan.fileVersion = Version();
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);

  EXPECT_EQ(db.DataLoaded, 1);
  EXPECT_EQ(db.SourceVersion, Version());
  EXPECT_EQ(db.RocketName, "Demo");
  EXPECT_FLOAT_EQ(db.RocketWeight, 1.8f);
  EXPECT_NEAR(db.LaunchPressure, 97.5 / 3.386389, 1e-4);
  if (Version() == 0 || Version() == 3) {
    EXPECT_EQ(db.FirmwareMajor, 1);
    EXPECT_GE(db.FirmwareMinor, 40);
  } else if (Version() == 2) {
    EXPECT_EQ(db.FirmwareMajor, 1);
    EXPECT_LT(db.FirmwareMinor, 40);
  }

  const size_t n = static_cast<size_t>(plan.sampleCount);
  ASSERT_EQ(db.AccHi.size(), n);
  ASSERT_EQ(db.BaroHi.size(), n);
  ASSERT_EQ(db.AccBaroLo.size(), n);
  ASSERT_EQ(db.State.size(), n);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(db.AccHi[i] >= 0 && db.AccHi[i] <= 1023) << i;
    ASSERT_TRUE(db.BaroHi[i] >= 0 && db.BaroHi[i] <= 1023) << i;
    ASSERT_EQ(db.AccBaroLo[i] >> 6, db.AccHi[i] & 3) << i;
    ASSERT_EQ((db.AccBaroLo[i] >> 2) & 3, db.BaroHi[i] & 3) << i;
    ASSERT_EQ(db.AccBaroLo[i] & ~0xEE, 0) << i;
  }

  // The flight happens well inside the recording, in the right order.
  EXPECT_GT(truth.apogeeAltitudeFt, 1000);
  EXPECT_LT(truth.apogeeAltitudeFt, 5000);
  EXPECT_LT(truth.liftoffTimeS, truth.burnoutTimeS);
  EXPECT_LT(truth.burnoutTimeS, truth.apogeeTimeS);
  EXPECT_GT(truth.apogeeDetectSample * (1.0 / Rate()), truth.apogeeTimeS);
  EXPECT_LT(truth.apogeeDetectSample, truth.drogueSample);
  EXPECT_LT(truth.drogueSample, truth.mainSample);
  EXPECT_LT(truth.mainSample, truth.landingSample);
  EXPECT_NEAR(truth.mainAltitudeFt, plan.mainAltitudeFt, 10);

  auto drogue = [](int32_t b) { return (b & 0x20) != 0; };
  auto main = [](int32_t b) { return (b & 0x02) != 0; };
  auto descending = [](int32_t s) { return s >= 4; };
  EXPECT_EQ(FirstIndex(db.AccBaroLo, drogue), truth.drogueSample);
  EXPECT_TRUE(AllFrom(db.AccBaroLo, truth.drogueSample, drogue));
  EXPECT_EQ(FirstIndex(db.AccBaroLo, main), truth.mainSample);
  EXPECT_TRUE(AllFrom(db.AccBaroLo, truth.mainSample, main));
  EXPECT_EQ(FirstIndex(db.State, descending, 2), truth.apogeeDetectSample);
  EXPECT_TRUE(AllFrom(db.State, truth.apogeeDetectSample, descending));
  EXPECT_EQ(db.State[static_cast<size_t>(truth.landingSample)], 6);
  EXPECT_EQ(db.State[static_cast<size_t>(truth.landingSample - 1)], 5);
  EXPECT_EQ(db.State[0], 1);
}

TEST_P(EveryRateAndVersion, InterpretationRecoversCalibrationAndEvents) {
  const FlightPlan plan = InterpretablePlan(Rate(), Version());
  const double period = 1.0 / Rate();
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  ASSERT_TRUE(db.Interpret());
  ASSERT_EQ(db.InterpretProblem, "");

  EXPECT_FLOAT_EQ(db.SamplePeriod, static_cast<float>(period));
  EXPECT_NEAR(db.OneGCounts, plan.oneGCounts, 1.2);
  EXPECT_NEAR(db.AccGain, plan.accGainCountsPerG, 0.05);
  EXPECT_NEAR(db.MaxBaroAltitude, truth.apogeeAltitudeFt, 0.05 * truth.apogeeAltitudeFt);
  EXPECT_EQ(db.DrogueIndex, truth.drogueSample);
  EXPECT_EQ(db.MainIndex, truth.mainSample);
  EXPECT_EQ(db.ApogeeDetectIndex, truth.apogeeDetectSample);
  // Sampling the thrust curve at 10 or 20 per second loses a little
  // impulse, so the inertial apogee comes a few samples early there.
  EXPECT_NEAR(db.ApogeeIndex * period, truth.apogeeTimeS, 4 * period + 0.01);
  EXPECT_NEAR(db.InertialApogeeAltitude, truth.apogeeAltitudeFt, 0.05 * truth.apogeeAltitudeFt);
  EXPECT_NEAR(db.MaxVelocity, truth.maxVelocityFtS, 0.05 * truth.maxVelocityFtS);
  // MecoIndex is 4 samples past the first sample that decelerates, which is
  // at most a sample after the tail-off; the pre-launch buffer is short
  // enough at 200 per second and burn-out late enough at 10 per second for
  // the interpretation, which looks only after sample 50, to find both.
  EXPECT_NEAR(db.MecoTime, truth.burnoutTimeS + 3 * period, 2 * period + 0.02);

  for (const FloatSeries* series : {&db.Acceleration, &db.Velocity, &db.InertialAltitude,
                                    &db.BaroAltitude, &db.BaroAltitudeSmoothed}) {
    ASSERT_FALSE(series->empty());
    EXPECT_TRUE(
        std::none_of(series->begin(), series->end(), [](float v) { return std::isnan(v); }));
  }
}

class EveryRate : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(FlightGenerator, EveryRate, testing::ValuesIn(kRates));

// After the start-up burst is folded, AccHi sample k is the flight at k
// periods: the first sample that shows thrust is the first after lift-off.
TEST_P(EveryRate, FoldedAccelerationIsOnTheSampleClock) {
  FlightPlan plan = InterpretablePlan(GetParam(), 3);
  plan.noiseCounts = 0;
  plan.padTimeS = 1.0;
  const double period = 1.0 / GetParam();
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  ASSERT_TRUE(db.Interpret());

  const auto thrusting = std::find_if(db.Acceleration.begin(), db.Acceleration.end(),
                                      [](float a) { return a > 1.0f; });
  ASSERT_NE(thrusting, db.Acceleration.end());
  const double firstThrustS = static_cast<double>(thrusting - db.Acceleration.begin()) * period;
  EXPECT_GE(firstThrustS, truth.liftoffTimeS);
  EXPECT_LT(firstThrustS, truth.liftoffTimeS + period);
  EXPECT_EQ(db.SampleCount, static_cast<int>(db.AccHi.size()));
}

// Accelerometer and barometer as an ideal (noise-free) altimeter reads them.
TEST(FlightGenerator, SensorsReadTheFlightsAccelerationAndPressure) {
  FlightPlan plan;
  plan.sampleRate = 200; // no start-up burst: record k is at k periods
  plan.noiseCounts = 0;
  plan.dragCoefficient = 0;
  plan.oneGCounts = 500;
  plan.baroInLaunchAir = false; // the standard atmosphere, as the formula below
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  auto at = [&](double seconds) { return static_cast<size_t>(std::lround(seconds * 200)); };

  EXPECT_EQ(db.AccHi[at(0.2)], 500); // on the pad
  // Coasting without drag is free fall: -1 G.
  EXPECT_EQ(db.AccHi[at(truth.burnoutTimeS + 0.5)], 500 - 18);
  EXPECT_EQ(db.AccHi[at(truth.apogeeTimeS - 0.5)], 500 - 18);
  // Long under the drogue, the descent is steady: no acceleration.
  EXPECT_NEAR(db.AccHi[static_cast<size_t>(truth.mainSample - 20)], 500, 1);
  EXPECT_EQ(db.AccHi.back(), 500); // landed

  const double padCounts = BaroReadingForPressure(BaroSensor::B, 97.5);
  EXPECT_EQ(db.BaroHi[0], std::lround(padCounts));
  EXPECT_EQ(db.BaroHi.back(), std::lround(padCounts));
  const auto highest = std::min_element(db.BaroHi.begin(), db.BaroHi.end());
  EXPECT_EQ(*highest, std::lround(BaroReadingForPressure(
                          BaroSensor::B, PressureAtAltitudeKpa(97.5, truth.apogeeAltitudeFt))));
}

// The sensors' transfer functions run backwards: readings of 900 and 850
// counts are 97.35 and 92.74 kPa on sensor B, 102.82 and 100.78 kPa on
// sensor A, and 92.74 kPa is about 1325.9 ft above 97.35 kPa.
TEST(FlightGenerator, SensorModelInvertsTheTransferFunctions) {
  EXPECT_NEAR(BaroReadingForPressure(BaroSensor::B, 97.346), 900, 0.05);
  EXPECT_NEAR(BaroReadingForPressure(BaroSensor::B, 92.74), 850, 0.1);
  EXPECT_NEAR(BaroReadingForPressure(BaroSensor::A, 102.82), 900, 0.3);
  EXPECT_NEAR(BaroReadingForPressure(BaroSensor::A, 100.78), 850, 0.3);
  EXPECT_NEAR(PressureAtAltitudeKpa(97.35, 0), 97.35, 1e-9);
  EXPECT_NEAR(PressureAtAltitudeKpa(97.35, 1325.9), 92.74, 0.01);
}

struct ProfileCase {
  int version;
  int profile;
  bool secondOneG;
};

class ProfileAndOneGChoice : public testing::TestWithParam<ProfileCase> {};
INSTANTIATE_TEST_SUITE_P(FlightGenerator, ProfileAndOneGChoice,
                         testing::Values(ProfileCase{3, 2, false}, ProfileCase{0, 2, true},
                                         ProfileCase{3, 1, true}, ProfileCase{2, 2, false},
                                         ProfileCase{2, 1, false}));

TEST_P(ProfileAndOneGChoice, InterpretationReadsTheChosenProfileAndOneG) {
  const ProfileCase c = GetParam();
  FlightPlan plan = InterpretablePlan(50, c.version);
  plan.profile = c.profile;
  plan.useSecondOneG = c.secondOneG;
  plan.oneGCounts = 500.375; // eighths tell the two stored readings apart
  RocketDB db;
  GenerateFlight(plan, db);
  ASSERT_TRUE(db.Interpret());

  EXPECT_FLOAT_EQ(db.SamplePeriod, 0.02f);
  EXPECT_EQ(db.SampleCount, plan.sampleCount - 13);
  if (c.version == 2)
    EXPECT_FLOAT_EQ(db.OneGCounts, 500.0f); // older firmware stores whole counts
  else
    EXPECT_FLOAT_EQ(db.OneGCounts, 500.375f);
}

class ShortRecording : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(FlightGenerator, ShortRecording, testing::Values(0, 1, 15, 16, 40, 300));

TEST_P(ShortRecording, IsTheStartOfTheFullFlight) {
  FlightPlan plan;
  RocketDB full;
  GenerateFlight(plan, full);
  plan.sampleCount = GetParam();
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);

  const auto n = static_cast<std::ptrdiff_t>(GetParam());
  EXPECT_EQ(db.AccHi, IntSeries(full.AccHi.begin(), full.AccHi.begin() + n));
  EXPECT_EQ(db.BaroHi, IntSeries(full.BaroHi.begin(), full.BaroHi.begin() + n));
  EXPECT_EQ(db.AccBaroLo, IntSeries(full.AccBaroLo.begin(), full.AccBaroLo.begin() + n));
  EXPECT_EQ(db.State, IntSeries(full.State.begin(), full.State.begin() + n));
  // Events after the recording ends are not in it.
  EXPECT_EQ(truth.apogeeDetectSample, 0);
  EXPECT_EQ(truth.drogueSample, 0);
  EXPECT_EQ(truth.landingSample, 0);
  EXPECT_GT(truth.apogeeAltitudeFt, 1000);
  EXPECT_TRUE(db.Interpret());
}

struct InvalidCase {
  const char* name;
  std::function<void(FlightPlan&)> change;
  const char* message;
};

class InvalidPlan : public testing::TestWithParam<InvalidCase> {};
INSTANTIATE_TEST_SUITE_P(
    FlightGenerator, InvalidPlan,
    testing::Values(
        InvalidCase{"Rate", [](FlightPlan& s) { s.sampleRate = 30; }, "sample rate 30"},
        InvalidCase{"Version", [](FlightPlan& s) { s.fileVersion = 4; }, "file version 4"},
        InvalidCase{"NegativeCount", [](FlightPlan& s) { s.sampleCount = -1; }, "sample count -1"},
        InvalidCase{"TooManySamples", [](FlightPlan& s) { s.sampleCount = 16385; },
                    "sample count 16385"},
        InvalidCase{"PadSamples", [](FlightPlan& s) { s.padSamples = -1; },
                    "-1 samples on the pad"},
        InvalidCase{"Profile", [](FlightPlan& s) { s.profile = 3; }, "profile 3"},
        InvalidCase{"AllPropellant", [](FlightPlan& s) { s.propellantMassKg = 1.8; },
                    "propellant mass"},
        InvalidCase{"GainOffScale", [](FlightPlan& s) { s.accGainCountsPerG = 600; },
                    "1 G reading plus and minus the gain"},
        InvalidCase{"NoChute", [](FlightPlan& s) { s.mainDescentFtS = 0; }, "main descent rate"},
        InvalidCase{"PadOffScale", [](FlightPlan& s) { s.padPressureKpa = 110; },
                    "cannot read 110 kPa"},
        InvalidCase{"CurveBackwards",
                    [](FlightPlan& s) {
                      s.thrustCurve = {{0, 0}, {0.5, 100}, {0.4, 0}};
                    },
                    "times must increase"},
        InvalidCase{"CurveWithoutImpulse",
                    [](FlightPlan& s) {
                      s.thrustCurve = {{0, 0}, {1, 0}};
                    },
                    "no impulse"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(InvalidPlan, IsRefusedWithAMessageAndTheRecordKept) {
  FlightPlan plan;
  GetParam().change(plan);
  RocketDB db;
  db.AppendAccHi(7);
  try {
    GenerateFlight(plan, db);
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(db.AccHi, IntSeries{7});
}

TEST(FlightGenerator, FliesTheGivenMotor) {
  FlightPlan plan;
  plan.thrustCurve = {{0, 0}, {0.1, 400}, {0.9, 400}, {1.0, 0}};
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  EXPECT_DOUBLE_EQ(truth.totalImpulseNs, 360);
  EXPECT_DOUBLE_EQ(truth.burnoutTimeS, 45.0 / 100 + 1.0); // after the pre-launch buffer
  EXPECT_EQ(truth.thrustCurve.size(), 4u);
  // The motor's own figures, its burn counted from ignition.
  EXPECT_DOUBLE_EQ(truth.ignitionTimeS, 0.45);
  EXPECT_DOUBLE_EQ(truth.burnTimeS, 1.0);
  EXPECT_DOUBLE_EQ(truth.averageThrustN, 360);
  EXPECT_DOUBLE_EQ(truth.maxThrustN, 400);
  EXPECT_GT(truth.liftoffTimeS, truth.ignitionTimeS);
  EXPECT_LT(truth.liftoffTimeS, truth.ignitionTimeS + 0.01);
  // The peaks: the acceleration while the motor burns, the velocity as it ends.
  EXPECT_GT(truth.maxAccelerationFtS2, (400 / plan.liftoffMassKg - 9.80665) / 0.3048);
  EXPECT_GE(truth.maxAccelerationTimeS, truth.liftoffTimeS);
  EXPECT_LE(truth.maxAccelerationTimeS, truth.burnoutTimeS);
  EXPECT_GT(truth.maxVelocityTimeS, truth.burnoutTimeS - 0.1);
  EXPECT_LE(truth.maxVelocityTimeS, truth.burnoutTimeS + 0.001);
  EXPECT_EQ(truth.drogueDescentFtS, plan.drogueDescentFtS);
  EXPECT_EQ(truth.mainDescentFtS, plan.mainDescentFtS);

  FlightPlan builtIn;
  const FlightTruth builtInTruth = GenerateFlight(builtIn, db);
  EXPECT_GT(builtInTruth.totalImpulseNs, 160);
  EXPECT_LT(builtInTruth.totalImpulseNs, 320);
  // More impulse on the same rocket flies higher; drag holds it back.
  EXPECT_GT(truth.apogeeAltitudeFt, builtInTruth.apogeeAltitudeFt);
  builtIn.dragCoefficient = 0;
  EXPECT_GT(GenerateFlight(builtIn, db).apogeeAltitudeFt, builtInTruth.apogeeAltitudeFt * 1.1);
}

TEST(FlightGenerator, AMotorTooWeakToLiftLeavesTheRocketOnThePad) {
  FlightPlan plan;
  plan.thrustCurve = {{0, 0}, {0.5, 10}, {1.0, 0}};
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  EXPECT_EQ(truth.apogeeAltitudeFt, 0);
  EXPECT_EQ(truth.drogueSample, 0);
  EXPECT_TRUE(std::all_of(db.State.begin(), db.State.end(), [](int32_t s) { return s == 1; }));
}

// The family of flights the estimate's accuracy is measured on: each seed
// another flight, always one the sensors can read, that climbs well above
// its main deployment and ignites between two samples.
TEST(VariedFlightPlan, GivesReadableFlightsThatDifferBySeed) {
  for (int rate : {200, 10}) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", seed " + std::to_string(seed));
      const FlightPlan plan = VariedFlightPlan(seed, rate, 3);
      EXPECT_EQ(VariedFlightPlan(seed, rate, 3).liftoffMassKg, plan.liftoffMassKg);
      EXPECT_NE(VariedFlightPlan(seed + 1, rate, 3).liftoffMassKg, plan.liftoffMassKg);
      const double padSamples = *plan.padTimeS * rate;
      EXPECT_NE(padSamples, std::round(padSamples));
      RocketDB db;
      const FlightTruth truth = GenerateFlight(plan, db);
      EXPECT_GT(truth.apogeeAltitudeFt, plan.mainAltitudeFt + 500);
      EXPECT_TRUE(std::all_of(db.AccHi.begin(), db.AccHi.end(),
                              [](int32_t counts) { return counts > 0 && counts < 1023; }));
      EXPECT_GT(truth.mainSample, truth.drogueSample);
    }
  }
}

} // namespace
} // namespace kavro::sim

namespace kavro::sim {
namespace {

// A motor lit before the recording began: the first sample is already in
// the burn and lift-off lies before it.
TEST(FlightGenerator, RecordsAMotorLitBeforeTheFirstSample) {
  FlightPlan plan = InterpretablePlan(100, 3);
  plan.noiseCounts = 0;
  plan.padTimeS = -0.05;
  RocketDB db;
  const FlightTruth truth = GenerateFlight(plan, db);
  EXPECT_LT(truth.liftoffTimeS, 0);
  EXPECT_GT(db.AccHi.front(), plan.oneGCounts + plan.accGainCountsPerG);
  EXPECT_GT(truth.apogeeAltitudeFt, 1000);
}

// The barometer in the air of the launch day: warm air reads a lower
// pressure altitude than the true height, in the ratio of the pad's
// temperature to the standard one; the standard air reads it as it is.
TEST(FlightGenerator, LaunchDayAirSeparatesPressureAltitudeFromTrueHeight) {
  for (double fahrenheit : {14.0, 104.0}) {
    FlightPlan plan = InterpretablePlan(100, 3);
    plan.temperatureF = fahrenheit;
    RocketDB db;
    plan.baroInLaunchAir = false;
    const FlightTruth standard = GenerateFlight(plan, db);
    EXPECT_NEAR(standard.apogeePressureAltitudeFt, standard.apogeeAltitudeFt, 0.5);
    plan.baroInLaunchAir = true;
    const FlightTruth launchDay = GenerateFlight(plan, db);
    const double padKelvin = (fahrenheit - 32) / 1.8 + 273.15;
    const double standardKelvin = 288.15 - 0.0019812 * PressureAltitudeFt(plan.padPressureKpa);
    EXPECT_NEAR(launchDay.apogeeAltitudeFt / launchDay.apogeePressureAltitudeFt,
                padKelvin / standardKelvin, 0.002)
        << fahrenheit << " F";
  }
}

// An ejection charge raises the bay's pressure at the deployment sample; a
// flight near Mach 1 dips the port's pressure.
TEST(FlightGenerator, EjectionChargesAndTransonicFlightDisturbTheBarometer) {
  FlightPlan plan = VariedFlightPlan(1, 100, 3, FlightKind::Transonic);
  plan.noiseCounts = 0;
  RocketDB disturbed, clean;
  const FlightTruth truth = GenerateFlight(plan, disturbed);
  ASSERT_GT(truth.maxMachNumber, 0.95);
  ASSERT_GT(truth.drogueSample, 0);
  plan.ejectionSpikeKpa = 0;
  plan.transonicDipShare = 0;
  GenerateFlight(plan, clean);
  const auto drogue = static_cast<size_t>(truth.drogueSample);
  // Pressure up is more counts on this sensor.
  EXPECT_GT(disturbed.BaroHi[drogue], clean.BaroHi[drogue] + 3);
  int deepestDip = 0;
  for (size_t k = 0; k < drogue; ++k)
    deepestDip = std::max(deepestDip, clean.BaroHi[k] - disturbed.BaroHi[k]);
  EXPECT_GT(deepestDip, 3);
}

// Each kind of flight is what it says, and the sensors can read it.
TEST(VariedFlightPlan, EachKindFliesWhatItNames) {
  for (FlightKind kind : kAllFlightKinds) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(FlightKindName(kind)) + ", seed " + std::to_string(seed));
      const FlightPlan plan = VariedFlightPlan(seed, 50, 3, kind);
      RocketDB db;
      const FlightTruth truth = GenerateFlight(plan, db);
      EXPECT_GT(truth.apogeeAltitudeFt, plan.mainAltitudeFt + 500);
      EXPECT_GT(truth.mainSample, truth.drogueSample);
      const bool clipped = std::any_of(db.AccHi.begin(), db.AccHi.end(),
                                       [](int32_t counts) { return counts >= 1023; });
      EXPECT_EQ(clipped, kind == FlightKind::Clipped);
      EXPECT_EQ(truth.maxMachNumber > 0.9, kind == FlightKind::Transonic);
      const double padSamples = *plan.padTimeS * 50;
      if (kind == FlightKind::ShortPad) {
        EXPECT_LE(padSamples, 3);
      }
      EXPECT_EQ(plan.baroInLaunchAir, true);
    }
  }
}

} // namespace
} // namespace kavro::sim
