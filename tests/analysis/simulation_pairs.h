#pragma once

#include <string>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "analysis/simulation_import.h"
#include "core/rocket_db.h"
#include "sim/flight_generator.h"
#include "sim/simulation_file.h"

namespace kavro::test {

// A recorded flight flown with dragScale times the plan's drag coefficient
// and the simulation of the plan itself, read back as the comparison reads
// them.
struct FlightAndSimulation {
  RocketDB db;
  FlightEstimate estimate;
  SimulationRun run;
  sim::FlightTruth truth;
};
FlightAndSimulation FlyPair(const sim::FlightPlan& plan, double dragScale,
                            const sim::SimulationFileOptions& options = {});

} // namespace kavro::test
