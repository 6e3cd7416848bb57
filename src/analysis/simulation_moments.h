#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_import.h"
#include "core/rocket_db.h"

namespace kavro {

// Where a flight, recorded or simulated, changes phase. liftoff is in the
// series' own time (mission elapsed time, or the simulation file's time);
// every other moment counts seconds after it.
struct FlightMoments {
  double liftoff = 0;
  std::optional<double> burnout;
  std::optional<double> apogee;
  std::optional<double> drogue; // deployments
  std::optional<double> main;
  std::optional<double> landing;
  double end = 0; // the last moment the series holds
  // The events by name, each with its times after lift-off, in the order
  // first seen: the simulator's own where it wrote them.
  std::vector<std::pair<std::string, std::vector<double>>> events;
};

// The recorded flight's moments: lift-off, burn-out, apogee and landing of
// the best estimate, the deployments where the altimeter raised their
// flags. Empty when the estimate found no launch.
std::optional<FlightMoments> FindFlightMoments(const RocketDB& db, const FlightEstimate& estimate);

// The simulation's moments. Lift-off is its LIFTOFF event, else its LAUNCH
// event, else the line before the altitude first rises. Burn-out is its
// BURNOUT event, else where the acceleration first falls below -1 G after
// its peak. Apogee is its APOGEE event, else the highest line. With two or
// more recovery device deployments the first is the drogue and the last the
// main; a single one is the drogue when it opens in the upper half of the
// climb and the main otherwise. The landing is its GROUND_HIT event, else
// the last line if it is back near the ground after apogee. Empty when the
// altitude never rises.
std::optional<FlightMoments> FindSimulationMoments(const SimulationRun& run);

// The file line (index) with the highest altitude.
size_t HighestLine(const SimulationRun& run);

} // namespace kavro
