// The best estimate against what the flight generator really flew, and on
// flights that lack an event, a sensor or most of their samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/estimate_accuracy.h"
#include "analysis/flight_estimate.h"
#include "core/config_layout.h"
#include "core/imported_flight_kdf.h"
#include "sim/flight_generator.h"
#include "sim/varied_flight.h"

namespace kavro::test {
namespace {

constexpr int kRates[] = {200, 100, 50, 20, 10};

// Seeds 1 to 4 of every kind of flight at every rate: the file versions in
// turn, any pad length, launch-day air, ejection charges, other motors.
constexpr uint64_t kSweepSeeds = 4;

struct Tally {
  int within = 0, scored = 0;
};

// Every kind of flight meets each target on at least 95 % of its flights
// (all but one of the 20 here), and the sigmas are honest over the whole
// sweep: at least 68 % of the errors within one sigma, 99 % within four. A
// recording with 0 to 3 samples on the pad knows the pad's pressure from at
// most three readings, which alone can be 0.5 % of a low apogee: there the
// true apogee is held to its own four sigmas instead.
TEST(FlightEstimate, EveryKindOfFlightMeetsItsTargetsWithHonestSigmas) {
  int withinOne = 0, withinFour = 0, errors = 0;
  for (sim::FlightKind kind : sim::kAllFlightKinds) {
    std::array<Tally, kScoredCount> tallies{};
    for (int rate : kRates) {
      for (uint64_t seed = 1; seed <= kSweepSeeds; ++seed) {
        const int version = SweepFileVersion(seed, kind);
        const FlightScore score = ScoreFlight(seed, rate, version, kind);
        for (size_t i = 0; i < kScoredCount; ++i) {
          const ScoredError& e = score.errors[i];
          SCOPED_TRACE(fmt::format("{} flight {}/s, seed {}, version {}: {}",
                                   sim::FlightKindName(kind), rate, seed, version,
                                   ScoredName(kAllScored[i])));
          if (!e.applies)
            continue;
          ASSERT_TRUE(e.estimate) << e.missingReason;
          EXPECT_GT(e.sigma, 0);
          const double error = std::abs(*e.estimate);
          ++tallies[i].scored;
          tallies[i].within += error <= e.target;
          withinOne += error <= e.sigma;
          withinFour += error <= 4 * e.sigma;
          ++errors;
          if (kind == sim::FlightKind::ShortPad && kAllScored[i] == Scored::TrueApogeeAltitude) {
            EXPECT_LE(error, 4 * e.sigma);
          }
        }
      }
    }
    for (size_t i = 0; i < kScoredCount; ++i) {
      if (kind == sim::FlightKind::ShortPad && kAllScored[i] == Scored::TrueApogeeAltitude)
        continue;
      const Tally& t = tallies[i];
      EXPECT_GE(t.within, t.scored - t.scored / 20)
          << sim::FlightKindName(kind) << ": " << ScoredName(kAllScored[i]) << " within target on "
          << t.within << " of " << t.scored;
    }
  }
  EXPECT_GE(withinOne, 0.68 * errors);
  EXPECT_GE(withinFour, 0.99 * errors);
}

// Recordings that begin just before, at or after ignition, as an altimeter
// that stores from launch detection on writes them, at every rate and
// version: each figure still meets its target. A motor that lit before the
// first sample leaves the launch time before it.
TEST(FlightEstimate, ARecordingWithNoPadBeforeIgnitionMeetsTheTargets) {
  for (double padSamples : {-0.7, 0.0, 0.4, 1.0, 2.5}) {
    for (int rate : kRates) {
      for (int version = 1; version <= 3; ++version) {
        sim::FlightPlan plan = sim::VariedFlightPlan(5, rate, version, sim::FlightKind::Regressive);
        plan.padTimeS = padSamples / rate;
        RocketDB db;
        const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
        db.Interpret();
        const FlightEstimate e = EstimateFlight(db);
        SCOPED_TRACE(fmt::format("{} pad samples, {}/s, version {}", padSamples, rate, version));
        ASSERT_TRUE(e.ApogeeAltitude.value && e.MaxVelocity.value && e.LaunchTime.value &&
                    e.BurnTime.value && e.TotalImpulse.value);
        EXPECT_NEAR(*e.ApogeeAltitude.value, truth.apogeePressureAltitudeFt,
                    0.01 * truth.apogeePressureAltitudeFt);
        EXPECT_NEAR(*e.MaxVelocity.value, truth.maxVelocityFtS, 0.02 * truth.maxVelocityFtS);
        EXPECT_NEAR(*e.LaunchTime.value, truth.liftoffTimeS, 1.0 / rate);
        EXPECT_NEAR(*e.BurnTime.value, truth.burnTimeS,
                    std::max(1.0 / rate, 0.02 * truth.burnTimeS));
        EXPECT_NEAR(*e.TotalImpulse.value, truth.totalImpulseNs, 0.03 * truth.totalImpulseNs);
      }
    }
  }
}

// An accelerometer that reads twice the acceleration drives the fused track
// away from the barometer: the apogee falls back to the barometer alone and
// says so, and what the track or the accelerometer gave is refused.
TEST(FlightEstimate, FallsBackToTheBarometerWhenTheAccelerometerDisagrees) {
  sim::FlightPlan plan = sim::VariedFlightPlan(3, 50, 3, sim::FlightKind::ShortPad);
  plan.padTimeS = -1.0 / 50;
  RocketDB db;
  const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
  const double oneG = plan.oneGCounts;
  for (int32_t& counts : db.AccHi)
    counts = static_cast<int32_t>(std::clamp(oneG + 2 * (counts - oneG), 0.0, 1023.0));
  db.Interpret();
  const FlightEstimate e = EstimateFlight(db);
  ASSERT_TRUE(e.ApogeeAltitude.value);
  EXPECT_EQ(e.ApogeeAltitude.method.rfind("barometer alone", 0), 0u) << e.ApogeeAltitude.method;
  EXPECT_NEAR(*e.ApogeeAltitude.value, truth.apogeePressureAltitudeFt, 4 * e.ApogeeAltitude.sigma);
  ASSERT_TRUE(e.ApogeeTime.value);
  EXPECT_NEAR(*e.ApogeeTime.value, truth.apogeeTimeS, 0.2);
  for (const EstimatedFigure* refused : {&e.MaxVelocity, &e.MaxAcceleration, &e.TotalImpulse}) {
    EXPECT_FALSE(refused->value);
    EXPECT_NE(refused->missingReason.find("disagree"), std::string::npos);
  }
}

// The true apogee needs the launch temperature; the empty field (0 F) is
// none. Warmer air makes the same pressures a higher true apogee.
TEST(FlightEstimate, TrueApogeeFollowsTheLaunchTemperature) {
  sim::FlightPlan plan = sim::VariedFlightPlan(2, 100, 3, sim::FlightKind::HotAndCold);
  RocketDB db;
  const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
  db.Interpret();
  const FlightEstimate atLaunch = EstimateFlight(db);
  ASSERT_TRUE(atLaunch.TrueApogeeAltitude.value);
  EXPECT_NEAR(*atLaunch.TrueApogeeAltitude.value, truth.apogeeAltitudeFt,
              0.005 * truth.apogeeAltitudeFt);
  // Told of air 10 K warmer, the barometer's feet grow by that share; the
  // accelerometer, which the fusion weighs too, holds the apogee back.
  db.LaunchTemperature = static_cast<float>(plan.temperatureF + 18);
  const FlightEstimate warmer = EstimateFlight(db);
  ASSERT_TRUE(warmer.TrueApogeeAltitude.value);
  const double ratio = *warmer.TrueApogeeAltitude.value / *atLaunch.TrueApogeeAltitude.value;
  EXPECT_GT(ratio, 1.01);
  EXPECT_LT(ratio, 1 + 10 / ((plan.temperatureF - 32) / 1.8 + 273.15) + 0.003);
  db.LaunchTemperature = 0;
  const FlightEstimate none = EstimateFlight(db);
  EXPECT_FALSE(none.TrueApogeeAltitude.value);
  EXPECT_EQ(none.TrueApogeeAltitude.missingReason,
            "the flight information gives no launch temperature");
  ASSERT_TRUE(none.ApogeeAltitude.value);
}

const EstimatedFigure& Figure(const FlightEstimate& e, const std::string& name) {
  for (const NamedFigure& named : NumericFigures(e))
    if (name == named.name)
      return *named.figure;
  throw std::invalid_argument("no figure " + name);
}

// Every figure is a finite value with a finite sigma, or absent with a reason.
void ExpectGivenOrExplained(const FlightEstimate& e) {
  for (const NamedFigure& named : NumericFigures(e)) {
    SCOPED_TRACE(named.name);
    const EstimatedFigure& f = *named.figure;
    if (f.value) {
      EXPECT_TRUE(std::isfinite(*f.value));
      EXPECT_TRUE(std::isfinite(f.sigma));
      EXPECT_GE(f.sigma, 0);
      EXPECT_TRUE(f.missingReason.empty());
    } else {
      EXPECT_FALSE(f.missingReason.empty());
    }
  }
  EXPECT_NE(e.MotorClass.value.has_value(), !e.MotorClass.missingReason.empty());
  EXPECT_EQ(e.Altitude.size(), e.Velocity.size());
  for (size_t k = 0; k < e.Altitude.size(); ++k)
    ASSERT_TRUE(std::isfinite(e.Altitude[k]) && std::isfinite(e.Velocity[k])) << "sample " << k;
}

void ClearFlag(RocketDB& db, int flag) {
  for (int32_t& middle : db.AccBaroLo)
    middle &= ~flag;
}

struct OddFlight {
  std::string name;
  std::function<void(sim::FlightPlan&)> plan;
  std::function<void(RocketDB&)> record; // after generating, before interpreting
  std::vector<std::string> missing;      // figures absent, all others given
  std::string reason;                    // what the first missing figure says
};

TEST(FlightEstimate, OddFlightsGiveFiguresOrReasonsNeverNaN) {
  const auto none = [](auto&) {};
  const std::vector<std::string> everything = {
      "LaunchTime",      "BurnOutTime",         "BurnTime",          "ApogeeTime",
      "ApogeeAltitude",  "TrueApogeeAltitude",  "MaxVelocity",       "MaxVelocityTime",
      "MaxAcceleration", "MaxAccelerationTime", "DrogueDescentRate", "MainDescentRate",
      "LandingTime",     "TotalImpulse",        "AverageThrust",     "MaxThrust"};
  const std::vector<OddFlight> flights = {
      {"a whole flight at 10/s", [](sim::FlightPlan& p) { p.sampleRate = 10; }, none, {}, ""},
      {"no drogue flag",
       none,
       [](RocketDB& db) { ClearFlag(db, 0x20); },
       {"DrogueDescentRate"},
       "no drogue deployment in the recording"},
      {"no main: the drogue brings it down",
       [](sim::FlightPlan& p) { p.mainAltitudeFt = 0; },
       none,
       {"MainDescentRate"},
       "no main deployment in the recording"},
      {"no landing: the recording ends under the drogue",
       [](sim::FlightPlan& p) { p.sampleCount = 3000; },
       none,
       {"MainDescentRate", "LandingTime"},
       "no main deployment in the recording"},
      {"ends during the boost",
       [](sim::FlightPlan& p) { p.sampleCount = 100; },
       none,
       {"BurnOutTime", "BurnTime", "ApogeeTime", "ApogeeAltitude", "TrueApogeeAltitude",
        "MaxVelocity", "MaxVelocityTime", "MaxAcceleration", "MaxAccelerationTime",
        "DrogueDescentRate", "MainDescentRate", "LandingTime", "TotalImpulse", "AverageThrust",
        "MaxThrust"},
       "the recording ends before burn-out"},
      {"weight not known",
       none,
       [](RocketDB& db) { db.RocketWeight = 0; },
       {"TotalImpulse", "AverageThrust", "MaxThrust"},
       "the rocket's weight is not known"},
      {"only the pad", [](sim::FlightPlan& p) { p.sampleCount = 40; }, none, everything,
       "no launch in the recording"},
      {"one sample", [](sim::FlightPlan& p) { p.sampleCount = 1; }, none, everything,
       "the recording holds too few samples"},
      {"no samples", [](sim::FlightPlan& p) { p.sampleCount = 0; }, none, everything,
       "the recording holds too few samples"},
      {"a sample rate of 0", none,
       [](RocketDB& db) { db.SetConfigByte(config::kProfile1RateByte, 0); }, everything,
       "the flight was not interpreted: the flight's sample rate is 0"},
      {"from a Tessik altimeter", none, [](RocketDB& db) { db.HardwareType = kTessikHardwareType; },
       everything, "the flight was recorded by a Tessik altimeter"},
  };
  for (const OddFlight& odd : flights) {
    SCOPED_TRACE(odd.name);
    sim::FlightPlan plan;
    odd.plan(plan);
    RocketDB db;
    sim::GenerateFlight(plan, db);
    odd.record(db);
    db.Interpret();
    const FlightEstimate e = EstimateFlight(db);
    ExpectGivenOrExplained(e);
    for (const NamedFigure& named : NumericFigures(e)) {
      const bool missing =
          std::find(odd.missing.begin(), odd.missing.end(), named.name) != odd.missing.end();
      EXPECT_EQ(named.figure->value.has_value(), !missing)
          << named.name << ": " << named.figure->missingReason;
    }
    if (!odd.missing.empty()) {
      EXPECT_EQ(Figure(e, odd.missing.front()).missingReason.rfind(odd.reason, 0), 0u)
          << Figure(e, odd.missing.front()).missingReason;
    }
  }
}

// A motor that burns out within the first samples, before the point where
// the exact method starts to look for burn-out, on flights without a pad
// record: the estimate still measures it, to a sample.
TEST(FlightEstimate, ABurnOutRightAfterTheStartUpBurstIsMeasured) {
  for (int rate : kRates) {
    SCOPED_TRACE(fmt::format("{}/s", rate));
    sim::FlightPlan plan;
    plan.sampleRate = rate;
    plan.padSamples = 0;
    plan.thrustCurve = {{0, 0}, {0.02, 120}, {0.25, 100}, {0.3, 0}};
    plan.liftoffMassKg = 0.35;
    plan.propellantMassKg = 0.02;
    plan.mainAltitudeFt = 150;
    RocketDB db;
    const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
    db.Interpret();
    const FlightEstimate e = EstimateFlight(db);
    ExpectGivenOrExplained(e);
    const double period = 1.0 / rate;
    ASSERT_TRUE(e.BurnTime.value) << e.BurnTime.missingReason;
    EXPECT_NEAR(*e.BurnTime.value, truth.burnTimeS, period);
    ASSERT_TRUE(e.LaunchTime.value);
    EXPECT_NEAR(*e.LaunchTime.value, truth.liftoffTimeS, period);
    ASSERT_TRUE(e.TotalImpulse.value);
    EXPECT_NEAR(*e.TotalImpulse.value, truth.totalImpulseNs, 0.05 * truth.totalImpulseNs);
  }
}

// Without a drogue flag the flight comes down on the drogue all the same;
// without a main the drogue lands it, and its rate is the drogue's.
TEST(FlightEstimate, AFlightWithoutMainMeasuresTheDrogueToTheGround) {
  sim::FlightPlan plan = sim::VariedFlightPlan(4, 50, 3);
  plan.mainAltitudeFt = 0;
  RocketDB db;
  const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
  db.Interpret();
  const FlightEstimate e = EstimateFlight(db);
  ASSERT_TRUE(e.DrogueDescentRate.value);
  EXPECT_NEAR(*e.DrogueDescentRate.value, truth.drogueDescentFtS, 0.05 * truth.drogueDescentFtS);
  ASSERT_TRUE(e.LandingTime.value);
  EXPECT_NEAR(*e.LandingTime.value, truth.landingTimeS, 1.0);
}

} // namespace
} // namespace kavro::test
