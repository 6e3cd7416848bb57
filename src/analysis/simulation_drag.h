#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/drag_files.h"
#include "analysis/flight_estimate.h"
#include "analysis/simulation_import.h"
#include "analysis/simulation_moments.h"
#include "core/rocket_db.h"

namespace kavro {

// One moment of the recorded coast: the drag's deceleration, and what a
// drag coefficient of 1 would give there (dynamic pressure times the
// reference area over the mass), both m/s/s, so that the drag coefficient
// is their ratio.
struct CoastDragSample {
  double mach = 0;
  double deceleration = 0;
  double perUnitCd = 0;
};

// The recorded coast from a little after burn-out to apogee, read from the
// best estimate's velocity and true altitude: its slowing beyond gravity
// is the drag. The air is a troposphere with the launch temperature through
// the pad's pressure (the barometer's reading, else the flight
// information's), the mass the rocket's weight less its propellant.
struct FlightCoastDrag {
  std::vector<CoastDragSample> samples;
  double referenceAreaM2 = 0;
  std::string missingReason; // why there are no samples
};

// The reference area is the simulation's where it gives one, so that both
// coefficients are taken over the same area; else the rocket's diameter.
FlightCoastDrag MeasureCoastDrag(const RocketDB& db, const FlightEstimate& estimate,
                                 const FlightMoments& flight,
                                 std::optional<double> referenceAreaM2);

// The flight's drag coefficient over the simulation's, fitted over the
// Mach numbers both coasts reached: the flight's drag against the drag the
// simulation's coefficient (at each sample's Mach number) would give.
struct DragScale {
  std::optional<double> scale;
  double sigma = 0;
  double machLow = 0, machHigh = 0; // of the samples used
  size_t samples = 0;
  double referenceAreaM2 = 0;
  std::string missingReason;
};
DragScale CompareDrag(const FlightCoastDrag& flight, const SimulationRun& run,
                      const FlightMoments& simulation);

// The measured drag coefficient in steps of Mach number, rising, for a
// simulator's drag curve input; steps the coast shows too little of are
// left out.
std::vector<DragPoint> MeasuredDragCurve(const FlightCoastDrag& flight);

// "mach, cd" lines without a header, Mach rising: the drag curve file a
// simulator takes (RocketPy's power-off drag input).
std::string FormatDragCurveFile(const std::vector<DragPoint>& curve);

} // namespace kavro
