/*
 * Places three peaks of a fused flight track, between its samples where the shape allows: apogee
 * where the velocity crosses zero, peak velocity where the acceleration crosses zero, and peak
 * acceleration at its highest sample. Each gives a value and a time, both with one-sigma spreads,
 * and the nearest sample.
 */
#include "analysis/track_peaks.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

// A time known only to lie somewhere in one period has a spread of period/sqrt(12), that of a
// uniform distribution.
const double kWithinPeriod = 1 / std::sqrt(12.0);
constexpr double kAlongTrend = 1.0 / 6;
constexpr double kStraightLine = 0.05;

} // namespace

std::optional<PeakFix> FindApogee(const FusedTrack& track, size_t from, double period) {
  const size_t end = track.first + track.velocity.size();
  for (size_t k = std::max(from, track.first); k + 1 < end; ++k) {
    const double v0 = track.VelocityAt(k), v1 = track.VelocityAt(k + 1);
    if (!(v0 > 0 && v1 <= 0))
      continue;
    // Near apogee the velocity falls nearly straight; the altitude follows
    // the parabola it implies.
    const double share = v0 / (v0 - v1);
    // share is the part of the period after sample k where the straight-line velocity reaches
    // zero. For example, v0 = 6 and v1 = -2 give 0.75, which is 0.0375 s at 0.05 s, and the nearer
    // sample is k + 1.
    const double after = share * period;
    const double slope = (v1 - v0) / period;
    PeakFix apogee;
    apogee.sample = share < 0.5 ? k : k + 1;
    apogee.value = track.AltitudeAt(k) + v0 * after + 0.5 * slope * after * after;
    apogee.sigma = track.AltitudeSigmaAt(apogee.sample);
    // The velocity's sigma turns into time through the deceleration, floored at 1 so that a flat
    // velocity cannot make it unbounded.
    const double timeSigma = track.VelocitySigmaAt(apogee.sample) / std::max(-slope, 1.0);
    // Straight between two samples, the velocity is off by little.
    apogee.time = {static_cast<double>(k) * period + after,
                   std::hypot(timeSigma, kStraightLine * period)};
    return apogee;
  }
  return std::nullopt;
}

std::optional<PeakFix> FindMaxVelocity(const FusedTrack& track, const std::vector<double>& a,
                                       size_t begin, size_t end, double period) {
  begin = std::max(begin, track.first);
  end = std::min(end, track.first + track.velocity.size() - 1);
  if (begin > end)
    return std::nullopt;
  size_t top = begin;
  for (size_t k = begin; k <= end; ++k)
    if (track.VelocityAt(k) > track.VelocityAt(top))
      top = k;
  PeakFix peak;
  peak.sample = top;
  peak.value = track.VelocityAt(top);
  peak.sigma = track.VelocitySigmaAt(top);
  peak.time = {static_cast<double>(top) * period, kWithinPeriod * period};
  // The velocity peaks where the acceleration, taken as straight between
  // samples, crosses zero: in the period before or after the top sample.
  const size_t candidates[] = {top, top > 0 ? top - 1 : top};
  for (size_t k : candidates) {
    if (k < track.first || k + 1 >= a.size() || !track.Holds(k + 1))
      continue;
    if (!(a[k] > 0 && a[k + 1] <= 0))
      continue;
    // The velocity gained before the zero crossing is the triangle under the acceleration: a = 20
    // then -20 at 0.05 s gives after = 0.025 s and 0.25 more.
    const double after = period * a[k] / (a[k] - a[k + 1]);
    const double value = track.VelocityAt(k) + 0.5 * a[k] * after;
    peak.value = std::max(value, peak.value);
    peak.time = {static_cast<double>(k) * period + after, kAlongTrend * period};
    break;
  }
  return peak;
}

std::optional<PeakFix> FindMaxAcceleration(const std::vector<double>& a, size_t begin, size_t end,
                                           double noiseSigma, double period) {
  end = std::min(end, a.size() - 1);
  if (begin > end)
    return std::nullopt;
  size_t top = begin;
  for (size_t k = begin; k <= end; ++k)
    if (a[k] > a[top])
      top = k;
  PeakFix peak;
  peak.sample = top;
  peak.value = a[top];
  const double before = top > 0 ? a[top - 1] : a[top];
  const double after = top + 1 < a.size() ? a[top + 1] : a[top];
  // Half the drop to the higher neighbour widens the noise: a = 10, 30, 24 with noise 2 gives
  // hypot(2, 3), about 3.6.
  peak.sigma = std::hypot(noiseSigma, 0.5 * (a[top] - std::max(before, after)));
  peak.time = {static_cast<double>(top) * period, kWithinPeriod * period};
  return peak;
}

} // namespace kavro
