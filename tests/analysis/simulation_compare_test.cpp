// A simulation laid over the flight it simulated.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/simulation_csv.h"
#include "analysis/simulation_drag.h"
#include "analysis/simulation_pairs.h"

namespace kavro::test {
namespace {

SimulationComparison Compare(const FlightAndSimulation& pair) {
  SimulationComparison comparison;
  const Status compared = CompareSimulation(pair.db, pair.estimate, pair.run, comparison);
  EXPECT_TRUE(compared.ok()) << compared.error;
  return comparison;
}

// The simulation file without its event lines, as a plain CSV would be.
SimulationRun WithoutEvents(SimulationRun run) {
  run.events.clear();
  run.source = "CSV";
  return run;
}

TEST(SimulationCompare, TheSimulationOfTheFlightItselfLiesOnIt) {
  sim::FlightPlan plan;
  plan.seed = 21;
  const FlightAndSimulation pair = FlyPair(plan, 1.0);
  const SimulationComparison c = Compare(pair);
  EXPECT_EQ(c.source, "OpenRocket");
  // The simulation's time 0 is ignition, before lift-off: aligned at lift-off
  // both apogees fall together.
  ASSERT_TRUE(c.simulation.apogeeTime.value && c.flight.apogeeTime.value);
  EXPECT_NEAR(*c.simulation.apogeeTime.value, *c.flight.apogeeTime.value, 0.15);
  EXPECT_NEAR(*c.simulation.apogeeAltitude.value / *c.flight.apogeeAltitude.value, 1, 0.01);
  EXPECT_TRUE(c.flightApogeeIsTrueHeight);
  EXPECT_NEAR(*c.simulation.maxVelocity.value / *c.flight.maxVelocity.value, 1, 0.02);
  for (const PhaseDifference& phase : c.phases) {
    SCOPED_TRACE(phase.name);
    ASSERT_TRUE(phase.compared) << phase.missingReason;
    EXPECT_LT(phase.altitudeRms, 0.01 * *c.flight.apogeeAltitude.value);
    ASSERT_TRUE(phase.velocityRms);
    EXPECT_LT(*phase.velocityRms, 10);
  }
  EXPECT_NEAR(c.phases[0].start, 0, 1e-9);
  EXPECT_NEAR(c.phases[1].start, c.phases[0].end, 0.05);
  ASSERT_TRUE(c.drag.scale) << c.drag.missingReason;
  EXPECT_NEAR(*c.drag.scale, 1, 0.03);
  EXPECT_GT(c.drag.machHigh, c.drag.machLow);
  // The events by name, after lift-off.
  ASSERT_FALSE(c.simulationMoments.events.empty());
  EXPECT_EQ(c.simulationMoments.events[0].first, "LAUNCH");
  EXPECT_LT(c.simulationMoments.events[0].second[0], 0);
}

// A plain CSV names no events: lift-off is the first rise, apogee the
// highest line, and the phases still split.
TEST(SimulationCompare, APlainCsvAlignsAtItsFirstRise) {
  sim::FlightPlan plan;
  plan.seed = 22;
  FlightAndSimulation pair = FlyPair(plan, 1.0);
  pair.run = WithoutEvents(pair.run);
  const SimulationComparison c = Compare(pair);
  EXPECT_EQ(c.source, "CSV");
  EXPECT_NEAR(*c.simulation.apogeeTime.value, *c.flight.apogeeTime.value, 0.2);
  EXPECT_TRUE(c.phases[0].compared) << c.phases[0].missingReason;
  EXPECT_TRUE(c.phases[1].compared) << c.phases[1].missingReason;
  EXPECT_FALSE(c.phases[3].compared);
  EXPECT_EQ(c.phases[3].missingReason, "the simulation shows no main deployment");
}

// A heavier simulated rocket flies lower: the differences show it with the
// sign of simulation minus flight.
TEST(SimulationCompare, AHeavierSimulationFliesLowerWithTheSignOfSimulationMinusFlight) {
  sim::FlightPlan plan;
  plan.seed = 23;
  FlightAndSimulation pair = FlyPair(plan, 1.0);
  sim::FlightPlan heavier = plan;
  heavier.liftoffMassKg *= 1.2;
  ASSERT_TRUE(ParseSimulationCsv(sim::FormatSimulationFile(heavier), pair.run).ok());
  const SimulationComparison c = Compare(pair);
  EXPECT_LT(*c.simulation.apogeeAltitude.value, *c.flight.apogeeAltitude.value);
  EXPECT_LT(c.phases[1].altitudeMax, 0);
}

TEST(SimulationCompare, RefusesAFlightWithoutLaunchAndASimulationThatNeverRises) {
  sim::FlightPlan plan;
  FlightAndSimulation pair = FlyPair(plan, 1.0);
  SimulationComparison c;
  SimulationRun level;
  ASSERT_TRUE(ParseSimulationCsv("Time (s),Altitude (m)\n0,0\n1,0\n", level).ok());
  EXPECT_EQ(CompareSimulation(pair.db, pair.estimate, level, c).error,
            "the simulation never lifts off: it names no LIFTOFF or LAUNCH event and its "
            "altitude never rises");
  const FlightEstimate none = EstimateFlight(RocketDB{});
  EXPECT_FALSE(CompareSimulation(pair.db, none, pair.run, c).ok());
}

// Without the flight information the drag needs, the drag scale says what
// is missing; without a drag column in the simulation, that.
TEST(SimulationCompare, TheDragScaleSaysWhatItLacks) {
  sim::FlightPlan plan;
  FlightAndSimulation pair = FlyPair(plan, 1.0);
  pair.db.RocketWeight = 0;
  pair.db.LaunchTemperature = 0;
  EXPECT_EQ(Compare(pair).drag.missingReason,
            "the flight information lacks the rocket's weight, the launch temperature");
  FlightAndSimulation plain = FlyPair(plan, 1.0);
  plain.run.dragCoefficient.clear();
  EXPECT_EQ(Compare(plain).drag.missingReason, "the simulation has no drag coefficient column");
}

// The measured drag curve, for the next simulation: the flight's own
// coefficient over the Mach numbers of its coast, rising.
TEST(SimulationCompare, TheMeasuredDragCurveHoldsTheFlownCoefficient) {
  sim::FlightPlan plan;
  plan.dragCoefficient = 0.5;
  const FlightAndSimulation pair = FlyPair(plan, 1.0);
  const SimulationComparison c = Compare(pair);
  const std::vector<DragPoint> curve = MeasuredDragCurve(
      MeasureCoastDrag(pair.db, pair.estimate, c.flightMoments, pair.run.referenceAreaM2));
  ASSERT_GE(curve.size(), 3u);
  for (size_t i = 0; i < curve.size(); ++i) {
    EXPECT_NEAR(curve[i].cd, 0.5, 0.05) << "Mach " << curve[i].mach;
    if (i > 0) {
      EXPECT_GT(curve[i].mach, curve[i - 1].mach);
    }
  }
  const std::string file = FormatDragCurveFile({{0.1234, 0.45678}, {0.2, 0.5}});
  EXPECT_EQ(file, "0.123, 0.4568\n0.200, 0.5000\n");
}

} // namespace
} // namespace kavro::test

namespace kavro::test {
namespace {

// Our own export for simulation comparisons reads back as a simulation,
// and laid over the flight it came from it lies on it.
TEST(SimulationCompare, OurOwnExportReadsBackOntoItsFlight) {
  sim::FlightPlan plan;
  plan.seed = 24;
  const FlightAndSimulation pair = FlyPair(plan, 1.0);
  SimulationRun exported;
  const Status read = ParseSimulationCsv(FormatSimulationCsv(pair.db, pair.estimate), exported);
  ASSERT_TRUE(read.ok()) << read.error;
  SimulationComparison c;
  ASSERT_TRUE(CompareSimulation(pair.db, pair.estimate, exported, c).ok());
  EXPECT_NEAR(*c.simulation.apogeeTime.value, *c.flight.apogeeTime.value, 0.02);
  EXPECT_NEAR(*c.simulation.apogeeAltitude.value, *c.flight.apogeeAltitude.value, 2);
  ASSERT_TRUE(c.phases[1].compared);
  EXPECT_LT(c.phases[1].altitudeRms, 1);
}

} // namespace
} // namespace kavro::test
