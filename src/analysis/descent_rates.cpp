#include "analysis/descent_rates.h"

#include <algorithm>
#include <cmath>

#include "analysis/line_fit.h"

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

std::optional<DescentRate> SteadyDescentRate(const FusedTrack& track,
                                             const std::vector<double>& altitude,
                                             const std::vector<double>& variance, size_t begin,
                                             size_t end, double period) {
  const size_t margin =
      std::max(kFewestMarginSamples, static_cast<size_t>(std::lround(kMarginSeconds / period)));
  const size_t fewest = std::max(kFewestSteadySamples,
                                 static_cast<size_t>(std::ceil(kShortestSteadySeconds / period)));
  begin = std::max(begin + margin, track.first);
  end = std::min(end, track.first + track.velocity.size());
  if (end < begin + margin + fewest)
    return std::nullopt;
  end -= margin;

  // The rate the phase ends at, then where the velocity first comes to it:
  // under a parachute it approaches that rate without overshooting, so later
  // departures are the fused velocity's own wander.
  const size_t tail = begin + (end - begin) / 2;
  const double final = MeanDescent(track, tail, end);
  const double wander = 2.5 * track.VelocitySigmaAt(tail);
  const double tolerance = std::max({kSettledShare * std::abs(final), kSettledFtS, wander});
  size_t settled = begin;
  while (settled < tail && std::abs(-track.VelocityAt(settled) - final) > tolerance)
    ++settled;
  DescentRate out;
  const LineFit line = FitLine(altitude, variance, settled, end, period);
  if (line.count >= fewest) {
    out.rate = -line.slope;
    out.sigma = line.slopeSigma;
    return out;
  }
  out.rate = MeanDescent(track, settled, end);
  // The fused velocities are correlated: their mean is known about as well as
  // one of them. A phase still settling shows as a difference between halves.
  const size_t middle = settled + (end - settled) / 2;
  const double drift = MeanDescent(track, settled, middle) - MeanDescent(track, middle, end);
  out.sigma = std::hypot(track.VelocitySigmaAt(middle), drift / 2);
  return out;
}

} // namespace kavro
