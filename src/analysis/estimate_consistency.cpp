/*
 * Holds the fused best estimate against what the barometer alone shows, and refuses figures that
 * cannot be right. CheckAgainstBarometer first asks FusedApogeeHolds whether the fused apogee is
 * plausible. If it is not, the accelerometer-based figures are refused, and the apogee either
 * falls back to the barometer's own fix or is refused too. The peak speed is then tested against
 * the coast it must cover, and burn-out against launch and apogee. The burn-out test runs last, so
 * it sees any apogee time the fallback put in.
 */
#include "analysis/estimate_consistency.h"

#include <cmath>
#include <string>

#include "analysis/estimate_samples.h"

namespace kavro {
namespace {

// Disagreements beyond this many combined sigmas are not chance.
constexpr double kAgreeSigmas = 4;
// Beyond the sigmas, the two readings may differ by this share of the
// apogee: a parabola is not quite the coast, nor the track quite a line.
constexpr double kAgreeShare = 0.003;

const char* const kDisagree =
    "the accelerometer and the barometer disagree, so the fused track is not trusted";

// A figure that is already missing keeps its first reason; only a given value is replaced.
void Refuse(EstimatedFigure& figure, const std::string& reason) {
  if (figure.value)
    figure = EstimatedFigure::Missing(reason);
}

bool FusedApogeeHolds(const ConsistencyCheck& check, const FlightEstimate& e) {
  const double scale = check.trueFeetPerPressureFoot;
  // Callers must check that the apogee is given before calling. The fused apogee is in pressure
  // feet, so it is scaled to true feet to compare with the barometer's fix.
  const double fused = *e.ApogeeAltitude.value * scale;
  // The negated test also rejects NaN.
  if (!(fused > 0))
    return false;
  // This order test applies only when both times are given.
  if (e.LaunchTime.value && e.ApogeeTime.value && *e.ApogeeTime.value <= *e.LaunchTime.value)
    return false;
  if (!check.barometerApogee)
    return true;
  const PeakFix& baro = *check.barometerApogee;
  // Example: a fused sigma of 3 ft and a barometer sigma of 4 ft combine to 5, giving 4 x 5 = 20
  // ft. An apogee of 1000 ft adds 0.003 x 1000 = 3 ft, so 23 ft is allowed.
  const double allowed = kAgreeSigmas * std::hypot(e.ApogeeAltitude.sigma * scale, baro.sigma) +
                         kAgreeShare * std::abs(baro.value);
  return std::abs(fused - baro.value) <= allowed;
}

// The fused peak speed (ft/s) is too low to have carried the rocket from
// where it was reached up to the barometer's apogee.
bool PeakSpeedTooLow(const ConsistencyCheck& check, const FlightEstimate& e) {
  if (!e.MaxVelocity.value || !check.barometerApogee || !check.altitudeAtMaxVelocity)
    return false;
  const double climb = check.barometerApogee->value - *check.altitudeAtMaxVelocity;
  // No climb left after the peak speed means there is nothing to check.
  if (!(climb > 0))
    return false;
  // Speed needed to coast up against gravity alone. Example: a 1000 ft climb needs sqrt(2 x 32.17
  // x 1000), about 254 ft/s.
  const double needed = std::sqrt(2 * kGravityFtS2 * climb);
  // d(needed) = g d(climb) / needed.
  const double climbSigma =
      std::hypot(check.barometerApogee->sigma, check.altitudeAtMaxVelocitySigma);
  const double sigma = std::hypot(e.MaxVelocity.sigma, kGravityFtS2 * climbSigma / needed);
  // Only a speed that is too low is refused; a higher peak speed passes.
  return *e.MaxVelocity.value < needed - kAgreeSigmas * sigma;
}

} // namespace

void CheckAgainstBarometer(const ConsistencyCheck& check, FlightEstimate& e) {
  if (e.ApogeeAltitude.value && !FusedApogeeHolds(check, e)) {
    for (EstimatedFigure* f :
         {&e.MaxVelocity, &e.MaxVelocityTime, &e.MaxAcceleration, &e.MaxAccelerationTime,
          &e.TotalImpulse, &e.AverageThrust, &e.MaxThrust})
      Refuse(*f, kDisagree);
    if (e.MotorClass.value) {
      // The whole motor class is cleared, including its span, leaving only the reason.
      e.MotorClass = {};
      e.MotorClass.missingReason = kDisagree;
    }
    if (check.barometerApogee) {
      PeakFix baro = *check.barometerApogee;
      // The barometer's apogee is measured from the pad, so the pad's own uncertainty is added in.
      baro.sigma = std::hypot(baro.sigma, check.padSigma);
      const double scale = check.trueFeetPerPressureFoot;
      const std::string method = "barometer alone: the accelerometer disagreed with it";
      const bool trueKnown = e.TrueApogeeAltitude.value.has_value();
      // Relative share of the true apogee's sigma that did not come from the fused apogee. It is
      // carried over to the barometer's value; the max keeps the square root from going negative.
      const double trueSigmaShare =
          trueKnown ? std::sqrt(std::max(0.0, std::pow(e.TrueApogeeAltitude.sigma, 2) -
                                                  std::pow(e.ApogeeAltitude.sigma * scale, 2))) /
                          *e.TrueApogeeAltitude.value
                    : 0;
      // Divided back to pressure feet, the unit ApogeeAltitude is kept in.
      e.ApogeeAltitude = EstimatedFigure::Given(baro.value / scale, baro.sigma / scale);
      e.ApogeeAltitude.method = method;
      e.ApogeeTime = EstimatedFigure::Given(baro.time.time, baro.time.sigma);
      e.ApogeeTime.method = method;
      if (trueKnown) {
        e.TrueApogeeAltitude =
            EstimatedFigure::Given(baro.value, std::hypot(baro.sigma, trueSigmaShare * baro.value));
        e.TrueApogeeAltitude.method = method;
      }
    } else {
      // With no barometer apogee to fall back on, the apogee figures are refused as well.
      for (EstimatedFigure* f : {&e.ApogeeAltitude, &e.TrueApogeeAltitude, &e.ApogeeTime})
        Refuse(*f, kDisagree);
    }
  }
  // A MaxVelocity already refused above makes PeakSpeedTooLow return false, so its first reason
  // stands.
  if (PeakSpeedTooLow(check, e)) {
    const std::string reason =
        "the fused peak speed is too low to reach the apogee the barometer shows";
    Refuse(e.MaxVelocity, reason);
    Refuse(e.MaxVelocityTime, reason);
  }
  // Burn-out comes after launch and before apogee, or it is not burn-out.
  if (e.BurnOutTime.value) {
    const double burnOut = *e.BurnOutTime.value;
    // A missing launch or apogee time does not count against burn-out.
    const bool afterLaunch = !e.LaunchTime.value || burnOut > *e.LaunchTime.value;
    const bool beforeApogee = !e.ApogeeTime.value || burnOut < *e.ApogeeTime.value;
    if (!afterLaunch || !beforeApogee) {
      const std::string reason = "the burn-out found does not lie between launch and apogee";
      Refuse(e.BurnOutTime, reason);
      Refuse(e.BurnTime, reason);
      Refuse(e.AverageThrust, reason);
    }
  }
}

} // namespace kavro
