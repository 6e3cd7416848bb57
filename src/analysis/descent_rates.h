#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/fusion_smoother.h"

namespace kavro {

struct DescentRate {
  double rate = 0;  // ft/s, positive downwards
  double sigma = 0; // ft/s
};

// The steady descent rate of the phase between samples begin and end
// (exclusive), away from the deployments at either end. The fused velocity
// shows where the phase has settled at its final rate; over that part the
// velocity is constant, and the slope of the barometric altitude through it
// (ft above the pad, variance of each reading in ft^2) measures it best. Without
// barometric readings the fused velocity's mean stands. Empty when the phase
// is too short to show a steady part.
std::optional<DescentRate> SteadyDescentRate(const FusedTrack& track,
                                             const std::vector<double>& altitude,
                                             const std::vector<double>& variance, size_t begin,
                                             size_t end, double period);

} // namespace kavro
