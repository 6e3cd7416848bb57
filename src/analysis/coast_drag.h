#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/fusion_smoother.h"

namespace kavro {

// The rocket's drag as the coast shows it: deceleration beyond gravity of
// perFoot x density ratio x v^2 (ft/s/s), for the mass after burn-out.
struct CoastDrag {
  double perFoot = 0; // 1/ft
  double sigma = 0;   // 1/ft
  double launchTemperatureF = 59;
  bool measured = false;

  double Deceleration(double altitudeFt, double velocityFtS) const;
};

// Air density at an altitude above the pad over the density at the pad, in a
// standard troposphere that has the launch temperature on the pad.
double TroposphereDensityRatio(double altitudeFt, double launchTemperatureF);

// Fits the drag to the coast samples from `from` to `to` (inclusive) while
// the rocket climbs: the same deceleration the exact method reads from the
// coast, as one coefficient, so that the noise of single samples averages
// out.
CoastDrag FitCoastDrag(const std::vector<double>& acceleration, const std::vector<uint8_t>& clipped,
                       const FusedTrack& track, size_t from, size_t to, double noiseSigma,
                       double launchTemperatureF);

} // namespace kavro
