#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/fusion_smoother.h"
#include "analysis/launch_and_burnout.h"

namespace kavro {

// A peak of the flight: its value and moment, each with a one-sigma
// uncertainty, and the sample nearest to it.
struct PeakFix {
  double value = 0;
  double sigma = 0;
  TimeFix time;
  size_t sample = 0;
};

// Apogee: where the fused velocity first turns from climbing to falling
// after sample `from`, placed between samples, with the altitude there.
std::optional<PeakFix> FindApogee(const FusedTrack& track, size_t from, double period);

// The highest fused velocity between samples begin and end (inclusive),
// placed where the acceleration between the samples crosses zero.
std::optional<PeakFix> FindMaxVelocity(const FusedTrack& track,
                                       const std::vector<double>& acceleration, size_t begin,
                                       size_t end, double period);

// The highest acceleration sample between begin and end (inclusive); a
// peak between two samples is higher than they show, which its sigma says.
std::optional<PeakFix> FindMaxAcceleration(const std::vector<double>& acceleration, size_t begin,
                                           size_t end, double noiseSigma, double period);

} // namespace kavro
