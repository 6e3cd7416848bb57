// The best estimate against what the flight generator really flew, and on
// flights that lack an event, a sensor or most of their samples.
#include <gtest/gtest.h>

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

// Seeds 1 to 6 give two flights of each file version at every rate.
constexpr uint64_t kSweepSeeds = 6;

TEST(FlightEstimate, EveryScoredFigureMeetsItsTargetAndItsSigmaCoversTheError) {
  for (int rate : kRates) {
    for (uint64_t seed = 1; seed <= kSweepSeeds; ++seed) {
      const int version = 1 + static_cast<int>(seed % 3);
      const FlightScore score = ScoreFlight(seed, rate, version);
      for (Scored figure : kAllScored) {
        SCOPED_TRACE(
            fmt::format("{}/s, seed {}, version {}: {}", rate, seed, version, ScoredName(figure)));
        const ScoredError& e = score[figure];
        ASSERT_TRUE(e.applies);
        ASSERT_TRUE(e.estimate) << e.missingReason;
        EXPECT_LE(std::abs(*e.estimate), e.target);
        // The one-sigma uncertainty is honest: no error beyond four of it.
        EXPECT_GT(e.sigma, 0);
        EXPECT_LE(std::abs(*e.estimate), 4 * e.sigma);
      }
    }
  }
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
      "LaunchTime",          "BurnOutTime",       "BurnTime",        "ApogeeTime",
      "ApogeeAltitude",      "MaxVelocity",       "MaxVelocityTime", "MaxAcceleration",
      "MaxAccelerationTime", "DrogueDescentRate", "MainDescentRate", "LandingTime",
      "TotalImpulse",        "AverageThrust",     "MaxThrust"};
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
       {"BurnOutTime", "BurnTime", "ApogeeTime", "ApogeeAltitude", "MaxVelocity", "MaxVelocityTime",
        "MaxAcceleration", "MaxAccelerationTime", "DrogueDescentRate", "MainDescentRate",
        "LandingTime", "TotalImpulse", "AverageThrust", "MaxThrust"},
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
