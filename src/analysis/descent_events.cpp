#include "analysis/descent_events.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

// The rest at the end of the recording is judged over this long.
constexpr double kRestSeconds = 4;
constexpr size_t kFewestRestSamples = 40;
// Slower than this the rocket is not descending under any parachute, ft/s.
constexpr double kRestingFtS = 2;
// The barometer's altitude is averaged over this long to find the landing.
constexpr double kAverageSeconds = 0.5;
constexpr size_t kFewestAveraged = 5;
// The last descent is fitted over this long before the landing.
constexpr double kDescentSeconds = 3;
constexpr size_t kFewestDescentSamples = 10;
constexpr double kLandingSlackSeconds = 2;

size_t SamplesFor(double seconds, double period, size_t fewest) {
  return std::max(fewest, static_cast<size_t>(std::lround(seconds / period)));
}

// Least-squares line through the readings of samples [begin, end).
struct Line {
  double intercept = 0, slope = 0; // ft at t = 0, ft/s
  double meanTime = 0, timeSpread = 0, sigma = 0;
  size_t count = 0;
};

Line FitLine(const std::vector<double>& altitude, const std::vector<double>& sigma, size_t begin,
             size_t end, double period) {
  Line line;
  double st = 0, sz = 0, ss = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(altitude[k])) {
      st += static_cast<double>(k) * period;
      sz += altitude[k];
      ss += sigma[k] * sigma[k];
      ++line.count;
    }
  if (line.count < 2)
    return line;
  const double n = static_cast<double>(line.count);
  line.meanTime = st / n;
  const double meanZ = sz / n;
  double stt = 0, stz = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(altitude[k])) {
      const double dt = static_cast<double>(k) * period - line.meanTime;
      stt += dt * dt;
      stz += dt * (altitude[k] - meanZ);
    }
  line.timeSpread = stt;
  line.slope = stt > 0 ? stz / stt : 0;
  line.intercept = meanZ - line.slope * line.meanTime;
  line.sigma = std::sqrt(ss / n);
  return line;
}

} // namespace

size_t FindDeployment(const std::vector<int32_t>& flags, int32_t flag, size_t from) {
  for (size_t k = std::max<size_t>(from, 1); k < flags.size(); ++k)
    if ((flags[k] & flag) && !(flags[k - 1] & flag))
      return k;
  return kNoSample;
}

std::optional<LandingFix> FindLanding(const std::vector<double>& altitude,
                                      const std::vector<double>& sigma, size_t from,
                                      double period) {
  const size_t n = altitude.size();
  const size_t rest = SamplesFor(kRestSeconds, period, kFewestRestSamples);
  if (from >= n || n - from < 2 * rest)
    return std::nullopt;
  const Line end = FitLine(altitude, sigma, n - rest, n, period);
  if (end.count < rest / 2)
    return std::nullopt;
  const double slopeSigma = end.sigma / std::sqrt(end.timeSpread);
  if (std::abs(end.slope) > std::max(3 * slopeSigma, kRestingFtS))
    return std::nullopt;
  const double restAltitude = end.intercept + end.slope * end.meanTime;

  // The first moment the averaged altitude is down at the rest altitude.
  const size_t width = SamplesFor(kAverageSeconds, period, kFewestAveraged);
  const double band = 3 * end.sigma / std::sqrt(static_cast<double>(width));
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
  const size_t begin = down > from + descent ? down - descent : from;
  const Line line = FitLine(altitude, sigma, begin, down - width / 2, period);
  if (line.count >= kFewestAveraged && line.slope < -kRestingFtS) {
    const double t = (restAltitude - line.intercept) / line.slope;
    if (std::abs(t - coarse) <= kLandingSlackSeconds) {
      const double spread =
          line.timeSpread > 0 ? (t - line.meanTime) * (t - line.meanTime) / line.timeSpread : 0;
      const double lineSigma = line.sigma * std::sqrt(1 / static_cast<double>(line.count) + spread);
      const double restSigma = end.sigma / std::sqrt(static_cast<double>(end.count));
      fix.time = {t, std::hypot(lineSigma, restSigma) / -line.slope};
    }
  }
  fix.time.time = std::max(fix.time.time, static_cast<double>(from) * period);
  fix.sample = std::min(n - 1, static_cast<size_t>(std::ceil(fix.time.time / period)));
  return fix;
}

} // namespace kavro
