#include "analysis/descent_rates.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

// The fused velocity right at a deployment carries the jolt of the opening.
constexpr double kMarginSeconds = 0.2;
constexpr size_t kFewestMarginSamples = 2;
// A steady phase needs this long and this many samples.
constexpr double kShortestSteadySeconds = 1;
constexpr size_t kFewestSteadySamples = 4;
// Settled: within this share of the final rate.
constexpr double kSettledShare = 0.02;
constexpr double kSettledFtS = 0.5;

double MeanDescent(const FusedTrack& track, size_t begin, size_t end) {
  double sum = 0;
  for (size_t k = begin; k < end; ++k)
    sum -= track.VelocityAt(k);
  return sum / static_cast<double>(end - begin);
}

} // namespace

std::optional<DescentRate> SteadyDescentRate(const FusedTrack& track, size_t begin, size_t end,
                                             double period) {
  const size_t margin =
      std::max(kFewestMarginSamples, static_cast<size_t>(std::lround(kMarginSeconds / period)));
  const size_t fewest = std::max(kFewestSteadySamples,
                                 static_cast<size_t>(std::ceil(kShortestSteadySeconds / period)));
  begin = std::max(begin + margin, track.first);
  end = std::min(end, track.first + track.velocity.size());
  if (end < begin + margin + fewest)
    return std::nullopt;
  end -= margin;

  // The rate the phase ends at, then where the velocity last strayed from it.
  const size_t tail = begin + (end - begin) / 2;
  const double final = MeanDescent(track, tail, end);
  const double tolerance = std::max(kSettledShare * std::abs(final), kSettledFtS);
  size_t settled = begin;
  for (size_t k = begin; k < end; ++k)
    if (std::abs(-track.VelocityAt(k) - final) > tolerance)
      settled = k + 1;
  if (end - settled < fewest)
    settled = std::min(settled, tail);
  if (end - settled < fewest)
    return std::nullopt;

  DescentRate out;
  out.rate = MeanDescent(track, settled, end);
  // The fused velocities are correlated: their mean is known about as well as
  // one of them. A phase still settling shows as a difference between halves.
  const size_t middle = settled + (end - settled) / 2;
  const double drift = MeanDescent(track, settled, middle) - MeanDescent(track, middle, end);
  out.sigma = std::hypot(track.VelocitySigmaAt(middle), drift / 2);
  return out;
}

} // namespace kavro
