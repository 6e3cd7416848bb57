#include "analysis/launch_and_burnout.h"

#include <algorithm>
#include <cmath>

#include "analysis/estimate_samples.h"

namespace kavro {
namespace {

// A motor pushes at half a G above the pad for at least this long; a knock
// on the pad lasts a sample.
constexpr double kSustainedFtS2 = 0.5 * kGravityFtS2;
constexpr double kSustainedSeconds = 0.05;
constexpr size_t kFewestSustainedSamples = 2;
// A sample this many noise sigmas above the pad shows motion.
constexpr double kMotionSigmas = 4;
// Below this many sigmas the thrust is taken as ended.
constexpr double kThrustSigmas = 3;
// Uncertainty of a moment placed only by the samples either side of it
// (uniform over a period), and of one found by extending a trend.
const double kWithinPeriod = 1 / std::sqrt(12.0);
constexpr double kAlongTrend = 1.0 / 6;
// How the thrust rose before the first moving sample is not seen: a motor
// reaches its first peak within a few hundredths of a second, and taking the
// rise as instant places lift-off late by up to half of that.
constexpr double kUnseenRiseS = 0.02;
// The thrust rises from ignition to the weight in a few milliseconds; a
// longer rise read from the samples is a rise that slowed.
constexpr double kLongestRiseToWeightS = 0.01;
// The accelerometer reads 1 G on the pad until the thrust passes the
// weight: ignition itself is never seen. A slowly rising motor takes a few
// hundredths of a second to get there.
constexpr double kUnseenIgnitionS = 0.01;

TimeFix IgnitionBefore(const TimeFix& liftoff, double rise) {
  return {liftoff.time - rise, std::hypot(liftoff.sigma, kUnseenIgnitionS)};
}

double TimeOf(size_t k, double period) {
  return static_cast<double>(k) * period;
}

// Where the line through (x0, y0) and (x1, y1) reaches zero.
double ZeroOfLine(double x0, double y0, double x1, double y1) {
  return x1 - y1 * (x1 - x0) / (y1 - y0);
}

} // namespace

size_t FindSustainedAcceleration(const std::vector<double>& acceleration, double period) {
  const auto needed = std::max(kFewestSustainedSamples,
                               static_cast<size_t>(std::lround(kSustainedSeconds / period)));
  size_t run = 0;
  for (size_t k = 0; k < acceleration.size(); ++k) {
    run = acceleration[k] > kSustainedFtS2 ? run + 1 : 0;
    if (run == needed)
      return k + 1 - needed;
  }
  return kNoSample;
}

LaunchFix RefineLaunch(const std::vector<double>& acceleration, size_t onset, double noiseSigma,
                       double period) {
  const double moving = kMotionSigmas * noiseSigma;
  size_t first = onset;
  while (first > 0 && acceleration[first - 1] > moving)
    --first;
  LaunchFix fix;
  fix.firstMotion = first;
  const double atFirst = TimeOf(first, period);
  const double a0 = acceleration[first];
  const double a1 = first + 1 < acceleration.size() ? acceleration[first + 1] : a0;
  const double a2 = first + 2 < acceleration.size() ? acceleration[first + 2] : a1;
  // Still rising two samples on: the samples lie on the thrust's rise, whose
  // line leads back to the moment the net acceleration left zero.
  if (a1 > a0 && a2 > a1) {
    const double zero = ZeroOfLine(atFirst, a0, atFirst + period, a1);
    fix.liftoff = {std::clamp(zero, atFirst - period, atFirst), kAlongTrend * period};
    // The rise from ignition to the weight follows the same line.
    const double slope = (a1 - a0) / period;
    const double rise = std::min(kGravityFtS2 / slope, kLongestRiseToWeightS);
    fix.ignition = IgnitionBefore(fix.liftoff, rise);
    fix.alongRise = true;
  } else {
    fix.liftoff = {atFirst - 0.5 * period, kWithinPeriod * period};
    fix.ignition = IgnitionBefore(fix.liftoff, 0);
  }
  return fix;
}

void RefineLaunchBySpeed(LaunchFix& launch, double velocity, double velocitySigma,
                         double acceleration, double period) {
  if (launch.alongRise || !(acceleration > 0) || !(velocity >= 0))
    return;
  const double atFirst = TimeOf(launch.firstMotion, period);
  const double since = velocity / acceleration;
  const double sigma = std::hypot(velocitySigma / acceleration, kUnseenRiseS);
  if (!(sigma < launch.liftoff.sigma))
    return;
  launch.liftoff = {atFirst - std::clamp(since, 0.0, period), sigma};
  launch.ignition = IgnitionBefore(launch.liftoff, 0);
}

size_t FindCoastStart(const std::vector<double>& acceleration, size_t from) {
  for (size_t k = from; k < acceleration.size(); ++k)
    if (acceleration[k] < -kGravityFtS2)
      return k;
  return kNoSample;
}

BurnOutFix RefineBurnOut(const std::vector<double>& f, size_t firstMotion, double noiseSigma,
                         double period) {
  const double burning = kThrustSigmas * noiseSigma;
  // The first sample without thrust ends the burn: later ones scatter about
  // zero with the noise and the drag's uncertainty.
  size_t last = firstMotion;
  while (last + 1 < f.size() && f[last + 1] > burning)
    ++last;
  BurnOutFix fix;
  fix.lastBurning = last;
  const double atLast = TimeOf(last, period);
  const double next = last + 1 < f.size() ? f[last + 1] : 0.0;
  // The tail of a thrust curve falls nearly straight: extend it from the two
  // last samples with thrust when they fall.
  if (last > firstMotion && f[last - 1] > f[last]) {
    const double zero = ZeroOfLine(atLast - period, f[last - 1], atLast, f[last]);
    const double slope = (f[last - 1] - f[last]) / period;
    const double noise = std::sqrt(2.0) * noiseSigma / slope;
    fix.time = {std::clamp(zero, atLast, atLast + period),
                std::hypot(kAlongTrend * period, std::min(noise, period))};
  } else {
    const double drop = f[last] - std::min(next, 0.0);
    const double fraction = drop > 0 ? f[last] / drop : 0.5;
    fix.time = {atLast + std::clamp(fraction, 0.0, 1.0) * period, kWithinPeriod * period};
  }
  return fix;
}

} // namespace kavro
