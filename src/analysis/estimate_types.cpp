/*
 * Builds EstimatedFigure values and lists the numeric figures in display order under their names
 * and units.
 */
#include "analysis/estimate_types.h"

#include <cmath>
#include <utility>

namespace kavro {

EstimatedFigure EstimatedFigure::Given(double value, double sigma) {
  EstimatedFigure f;
  f.value = value;
  // A negative sigma is stored as its magnitude.
  f.sigma = std::abs(sigma);
  return f;
}

EstimatedFigure EstimatedFigure::Missing(std::string reason) {
  EstimatedFigure f;
  f.missingReason = std::move(reason);
  return f;
}

std::vector<NamedFigure> NumericFigures(const FlightEstimate& e) {
  // The pointers point into e and are valid only while it lives. The motor class, which is not
  // numeric, is not listed.
  return {
      {"LaunchTime", "s", &e.LaunchTime},
      {"BurnOutTime", "s", &e.BurnOutTime},
      {"BurnTime", "s", &e.BurnTime},
      {"ApogeeTime", "s", &e.ApogeeTime},
      {"ApogeeAltitude", "ft", &e.ApogeeAltitude},
      {"TrueApogeeAltitude", "ft", &e.TrueApogeeAltitude},
      {"MaxVelocity", "ft/s", &e.MaxVelocity},
      {"MaxVelocityTime", "s", &e.MaxVelocityTime},
      {"MaxAcceleration", "ft/s/s", &e.MaxAcceleration},
      {"MaxAccelerationTime", "s", &e.MaxAccelerationTime},
      {"DrogueDescentRate", "ft/s", &e.DrogueDescentRate},
      {"MainDescentRate", "ft/s", &e.MainDescentRate},
      {"LandingTime", "s", &e.LandingTime},
      {"TotalImpulse", "N s", &e.TotalImpulse},
      {"AverageThrust", "N", &e.AverageThrust},
      {"MaxThrust", "N", &e.MaxThrust},
  };
}

} // namespace kavro
