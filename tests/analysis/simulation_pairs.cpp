/*
 * Builds a test pair: a flight generated and interpreted with the plan's drag coefficient times
 * dragScale, plus the simulation of the unscaled plan, parsed back.
 */
#include "analysis/simulation_pairs.h"

#include <gtest/gtest.h>

namespace kavro::test {

FlightAndSimulation FlyPair(const sim::FlightPlan& plan, double dragScale,
                            const sim::SimulationFileOptions& options) {
  FlightAndSimulation pair;
  sim::FlightPlan flown = plan;
  flown.dragCoefficient *= dragScale;
  pair.truth = sim::GenerateFlight(flown, pair.db);
  pair.db.Interpret();
  pair.estimate = EstimateFlight(pair.db);
  // Formats from plan rather than flown, so the simulation keeps the unscaled coefficient.
  const Status read = ParseSimulationCsv(sim::FormatSimulationFile(plan, options), pair.run);
  EXPECT_TRUE(read.ok()) << read.error;
  return pair;
}

} // namespace kavro::test
