#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_drag.h"
#include "analysis/simulation_import.h"
#include "analysis/simulation_moments.h"
#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// A figure of one side, or why it has none.
struct SideFigure {
  std::optional<double> value;
  std::string missingReason;
};

// The headline figures of a flight, recorded or simulated; times are
// seconds after lift-off.
struct SideFigures {
  SideFigure apogeeAltitude; // ft above the pad
  SideFigure apogeeTime;
  SideFigure maxVelocity; // ft/s
  SideFigure burnoutTime;
};

// Simulation minus flight over the part of a phase both have.
struct PhaseDifference {
  const char* name = ""; // "Boost", "Coast", "Drogue", "Main"
  bool compared = false;
  std::string missingReason;
  double start = 0, end = 0;         // s after lift-off
  double altitudeRms = 0;            // ft
  double altitudeMax = 0;            // ft, the difference of largest size, with its sign
  std::optional<double> velocityRms; // ft/s, when the simulation gives velocity
  std::optional<double> velocityMax;
};

struct SimulationComparison {
  std::string source; // "OpenRocket" or "CSV"
  std::string title;
  SideFigures simulation;
  SideFigures flight;
  // The flight's apogee is its true height when the launch temperature is
  // known (a simulator's altitude is geometric), else its pressure altitude.
  bool flightApogeeIsTrueHeight = false;
  FlightMoments simulationMoments;
  FlightMoments flightMoments;
  std::array<PhaseDifference, 4> phases;
  DragScale drag;
};

// Lays the simulation over the recorded flight, both from their lift-off,
// and measures where and by how much they part. Fails, saying why, when the
// best estimate found no launch in the flight or the simulation never
// rises.
Status CompareSimulation(const RocketDB& db, const FlightEstimate& estimate,
                         const SimulationRun& run, SimulationComparison& out);

// The flight's measured drag curve as a simulator's drag input reads it
// (FormatDragCurveFile), over the simulation's reference area when it gives
// one, for the next simulation to fly the real drag. Fails, saying why,
// when the coast gives no curve.
Status MeasuredDragFile(const RocketDB& db, const FlightEstimate& estimate,
                        const SimulationRun& run, const SimulationComparison& comparison,
                        std::string& out);

// The value of a series of the simulation at a time of its own, linear
// between its lines; NaN outside them or where a line has none. `cursor`
// speeds up a walk with rising times.
double SimulationValueAt(const SimulationRun& run, const std::vector<double>& series, double time,
                         size_t& cursor);

} // namespace kavro
