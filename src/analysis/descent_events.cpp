#include "analysis/descent_events.h"

#include <algorithm>
#include <cmath>

#include "analysis/line_fit.h"

namespace kavro {
namespace {

// The rest at the end of the recording is judged over this long.
constexpr double kRestSeconds = 4;
constexpr size_t kFewestRestSamples = 40;
// Slower than this the rocket is not descending under any parachute, ft/s.
constexpr double kRestingFtS = 2;
// The last seconds of a recording count as rest while their line falls
// slower than this, ft/s: a barometer whose reading flips between two
// counts now and then tilts a line over a few seconds by a few ft/s, and the
// slowest parachute still falls at three times this.
constexpr double kRestSlopeFtS = 5;
// The barometer's altitude is averaged over this long to find the landing.
constexpr double kAverageSeconds = 0.5;
constexpr size_t kFewestAveraged = 5;
// The last descent is fitted over this long before the landing: the
// barometer's steps are coarse, and a short line would tilt with them.
constexpr double kDescentSeconds = 10;
constexpr size_t kFewestDescentSamples = 10;
constexpr double kLandingSlackSeconds = 2;

size_t SamplesFor(double seconds, double period, size_t fewest) {
  return std::max(fewest, static_cast<size_t>(std::lround(seconds / period)));
}

} // namespace

size_t FindDeployment(std::span<const int32_t> flags, int32_t flag, size_t from) {
  for (size_t k = std::max<size_t>(from, 1); k < flags.size(); ++k)
    if ((flags[k] & flag) && !(flags[k - 1] & flag))
      return k;
  return kNoSample;
}

std::optional<LandingFix> FindLanding(const std::vector<double>& altitude,
                                      const std::vector<double>& variance, size_t from,
                                      size_t lastDescentFrom, double period) {
  const size_t n = altitude.size();
  const size_t rest = SamplesFor(kRestSeconds, period, kFewestRestSamples);
  if (from >= n || n - from < 2 * rest)
    return std::nullopt;
  const LineFit end = FitLine(altitude, variance, n - rest, n, period);
  if (end.count < rest / 2)
    return std::nullopt;
  if (std::abs(end.slope) > std::max(3 * end.slopeSigma, kRestSlopeFtS))
    return std::nullopt;
  const double restAltitude = end.intercept + end.slope * end.meanTime;

  // The first moment the averaged altitude is down at the rest altitude.
  const size_t width = SamplesFor(kAverageSeconds, period, kFewestAveraged);
  const double band = 3 * end.noise / std::sqrt(static_cast<double>(width));
  size_t down = kNoSample;
  for (size_t k = from; k + width <= n && down == kNoSample; ++k) {
    double sum = 0;
    size_t count = 0;
    for (size_t j = k; j < k + width; ++j)
      if (std::isfinite(altitude[j])) {
        sum += altitude[j];
        ++count;
      }
    if (count > 0 && sum / static_cast<double>(count) <= restAltitude + band)
      down = k + width / 2;
  }
  if (down == kNoSample || down <= from)
    return std::nullopt;

  LandingFix fix;
  fix.restAltitude = restAltitude;
  const double coarse = static_cast<double>(down) * period;
  fix.time = {coarse, static_cast<double>(width) * period / 2};
  // The last descent's line meets the rest altitude at the landing.
  const size_t descent = SamplesFor(kDescentSeconds, period, kFewestDescentSamples);
  const size_t earliest = std::max(from, lastDescentFrom);
  const size_t begin = down > earliest + descent ? down - descent : earliest;
  const LineFit line = FitLine(altitude, variance, begin, down - width / 2, period);
  if (line.count >= kFewestAveraged && line.slope < -kRestingFtS) {
    const double t = (restAltitude - line.intercept) / line.slope;
    // The averaged altitude comes down to the band before the landing.
    if (t >= coarse - kLandingSlackSeconds &&
        t <= coarse + kLandingSlackSeconds - band / line.slope) {
      const double restSigma = end.noise / std::sqrt(static_cast<double>(end.count));
      fix.time = {t, std::hypot(line.SigmaAt(t), restSigma) / -line.slope};
    }
  }
  fix.time.time = std::max(fix.time.time, static_cast<double>(from) * period);
  fix.sample = std::min(n - 1, static_cast<size_t>(std::ceil(fix.time.time / period)));
  return fix;
}

} // namespace kavro
