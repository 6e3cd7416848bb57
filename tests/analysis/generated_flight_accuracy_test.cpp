// The analysis against the motor and drag the flight generator really flew.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "analysis/motor_analysis.h"
#include "sim/flight_generator.h"

namespace kavro::test {
namespace {

struct Accuracy {
  double impulseError;  // relative
  double burnTimeError; // samples
  double padImpulse;    // N s the pre-launch samples add
};

// The altimeter records a pre-launch buffer before ignition. The method
// takes sample 0 as ignition, so the rocket's weight on the pad shows as
// thrust for those samples; that term is measured apart.
Accuracy Analyse(int rate, double noise, RocketDB& db, sim::FlightPlan& plan) {
  plan.sampleRate = rate;
  plan.noiseCounts = noise;
  plan.seed = 3;
  const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
  db.Interpret();
  EXPECT_TRUE(RunMotorAnalysis(db));
  const double period = 1.0 / rate;
  const double padImpulse = plan.padSamples * period * plan.liftoffMassKg * 9.80665;
  return {db.TotalImpulse / truth.totalImpulseNs - 1, (db.MecoTime - truth.burnoutTimeS) / period,
          padImpulse / truth.totalImpulseNs};
}

TEST(GeneratedFlightAccuracy, TotalImpulseAndBurnTime) {
  struct Case {
    int rate;
    double noise;
    double impulseTolerance;
  };
  for (Case c :
       {Case{200, 0, 0.03}, Case{100, 0, 0.03}, Case{200, 0.6, 0.08}, Case{100, 0.6, 0.08}}) {
    SCOPED_TRACE(fmt::format("{} samples/s, noise {}", c.rate, c.noise));
    RocketDB db;
    sim::FlightPlan plan;
    Accuracy a = Analyse(c.rate, c.noise, db, plan);
    EXPECT_LE(std::abs(a.impulseError - a.padImpulse), c.impulseTolerance);
    EXPECT_LE(std::lround(std::abs(a.burnTimeError)), 2);

    // Without a pre-launch buffer the method needs no allowance.
    RocketDB noPad;
    plan.padSamples = 0;
    a = Analyse(c.rate, c.noise, noPad, plan);
    EXPECT_LE(std::abs(a.impulseError), c.impulseTolerance);
    EXPECT_LE(std::lround(std::abs(a.burnTimeError)), 2);
  }
}

// The accelerometer resolves 1/18 G, about the drag deceleration in the middle
// of the coast, so single entries scatter widely; the mean over each quarter
// of the middle half is what the method delivers.
TEST(GeneratedFlightAccuracy, DragCoefficientOverTheMiddleOfTheCoast) {
  for (int rate : {200, 100}) {
    for (double noise : {0.0, 0.6}) {
      SCOPED_TRACE(fmt::format("{} samples/s, noise {}", rate, noise));
      RocketDB db;
      sim::FlightPlan plan;
      Analyse(rate, noise, db, plan);
      const size_t n = db.DragCoefficient.size();
      ASSERT_GT(n, 100u);
      for (size_t quarter = 1; quarter <= 2; ++quarter) {
        double sum = 0;
        for (size_t j = quarter * n / 4; j < (quarter + 1) * n / 4; ++j)
          sum += db.DragCoefficient[j];
        const double mean = sum / static_cast<double>(n / 4);
        EXPECT_NEAR(mean, plan.dragCoefficient, 0.1 * plan.dragCoefficient)
            << "quarter " << quarter;
      }
    }
  }
}

} // namespace
} // namespace kavro::test
