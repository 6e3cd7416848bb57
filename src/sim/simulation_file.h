#pragma once

#include <string>

#include "sim/flight_generator.h"

namespace kavro::sim {

enum class SimulationUnits { Metric, Imperial };

struct SimulationFileOptions {
  SimulationUnits units = SimulationUnits::Metric;
  // Seconds between lines while the motor burns. A simulator lengthens its
  // step where little changes: the coast is written at 5 times this step,
  // the descent under the drogue at 10 times and under the main at 50 times.
  double boostStepS = 0.01;
  std::string title = "Generated flight";
};

// The plan's flight as a rocket simulator exports it, from the physics the
// recorded flights fly: "#" comment lines (the title, the count of lines
// and columns), a "#" header of "Name (unit)" columns, one line per step
// with a varying step, and "# Event NAME occurred at t=T seconds" lines
// before the first line at or after each event. Time 0 is ignition, so
// lift-off comes a little later, as in a simulator. The drag coefficient is
// the body's, "NaN" under a parachute. Throws std::invalid_argument for a
// plan that cannot be flown.
std::string FormatSimulationFile(const FlightPlan& plan, const SimulationFileOptions& options = {});

} // namespace kavro::sim
