#pragma once

#include <cstddef>
#include <optional>

#include "analysis/fusion_smoother.h"

namespace kavro {

struct DescentRate {
  double rate = 0;  // ft/s, positive downwards
  double sigma = 0; // ft/s
};

// The steady descent rate of the phase between samples begin and end
// (exclusive) from the fused velocity: the rate the phase settles at, over
// the part after it has settled, away from the deployments at either end.
// Empty when the phase is too short to show a steady part.
std::optional<DescentRate> SteadyDescentRate(const FusedTrack& track, size_t begin, size_t end,
                                             double period);

} // namespace kavro
