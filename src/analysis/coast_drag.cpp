/*
 * Models coast drag as one coefficient times a density ratio times velocity squared, and fits that
 * coefficient to the accelerometer's deceleration beyond gravity while the rocket climbs. The fit
 * and CoastDrag::Deceleration use the same TroposphereDensityRatio, so a fitted coefficient
 * predicts deceleration on the same terms it was measured on.
 */
#include "analysis/coast_drag.h"

#include <algorithm>
#include <cmath>

#include "analysis/estimate_samples.h"

namespace kavro {
namespace {

constexpr double kLapseKPerFt = 0.0065 * 0.3048;
constexpr double kDensityExponent = 4.2559; // g / (R x lapse) - 1
constexpr double kStandardTemperatureF = 59;
constexpr size_t kFewestCoastSamples = 3;

double Kelvin(double fahrenheit) {
  return (fahrenheit - 32) * 5.0 / 9.0 + 273.15;
}

} // namespace

double TroposphereDensityRatio(double altitudeFt, double launchTemperatureF) {
  // A temperature outside -100 to 200 F, or NaN (which fails both tests), falls back to the
  // standard 59 F.
  if (!(launchTemperatureF > -100 && launchTemperatureF < 200))
    launchTemperatureF = kStandardTemperatureF;
  const double ratio = 1 - kLapseKPerFt * altitudeFt / Kelvin(launchTemperatureF);
  // The clamp keeps pow finite at altitudes far outside the troposphere.
  return std::pow(std::clamp(ratio, 0.1, 2.0), kDensityExponent);
}

double CoastDrag::Deceleration(double altitudeFt, double velocityFtS) const {
  return perFoot * TroposphereDensityRatio(altitudeFt, launchTemperatureF) * velocityFtS *
         velocityFtS;
}

CoastDrag FitCoastDrag(const std::vector<double>& acceleration, const std::vector<uint8_t>& clipped,
                       const FusedTrack& track, size_t from, size_t to, double noiseSigma,
                       double launchTemperatureF) {
  CoastDrag drag;
  drag.launchTemperatureF = launchTemperatureF;
  double sumDx = 0, sumXx = 0;
  size_t count = 0;
  // The loop ends at the first sample the track does not hold.
  for (size_t k = from; k <= to && k < acceleration.size() && track.Holds(k); ++k) {
    const double v = track.VelocityAt(k);
    // Falling samples and clipped accelerometer readings are left out of the fit.
    if (v <= 0 || clipped[k])
      continue;
    const double x = TroposphereDensityRatio(track.AltitudeAt(k), launchTemperatureF) * v * v;
    const double d = -(acceleration[k] + kGravityFtS2);
    sumDx += d * x;
    sumXx += x * x;
    ++count;
  }
  // With too few samples, drag stays unmeasured and perFoot stays 0.
  if (count < kFewestCoastSamples || !(sumXx > 0))
    return drag;
  // This is the least-squares slope through the origin, sum(d x) / sum(x x). For example, d = 2
  // and x = 1e6 on every sample give 2e-6. A negative fit is raised to 0.
  drag.perFoot = std::max(sumDx / sumXx, 0.0);
  drag.sigma = noiseSigma / std::sqrt(sumXx);
  drag.measured = true;
  return drag;
}

} // namespace kavro
