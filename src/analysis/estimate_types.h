#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/rocket_db.h"

namespace kavro {

// One figure of the best estimate: a value with its one-sigma uncertainty in
// the same unit, or no value and the reason why ("no main deployment in the
// recording"). A given value and its sigma are always finite.
struct EstimatedFigure {
  std::optional<double> value;
  double sigma = 0;
  std::string missingReason;
  // How a value was found when not by the fusion of both sensors
  // ("barometer alone: ..."); empty otherwise.
  std::string method;

  static EstimatedFigure Given(double value, double sigma);
  static EstimatedFigure Missing(std::string reason);
};

// The motor designation as the exact method writes it ("H170"), and the
// classes that the impulse's one-sigma range reaches ("H", or "G-H" when it
// straddles a class boundary).
struct EstimatedMotorClass {
  std::optional<std::string> value;
  std::string span;
  std::string missingReason;
};

// A second reading of a flight, beside the exact one: sensor fusion and
// event detection that get as close to what happened as the samples allow.
// Times are seconds of mission elapsed time, altitudes feet above the pad,
// speeds ft/s, accelerations ft/s/s, impulse N s and thrust N.
struct FlightEstimate {
  EstimatedFigure LaunchTime; // first motion
  EstimatedFigure BurnOutTime;
  EstimatedFigure BurnTime; // from ignition
  EstimatedFigure ApogeeTime;
  EstimatedFigure ApogeeAltitude; // pressure altitude, as every barometric altimeter reads it
  // True (geometric) height above the pad: the pressure altitude in the air
  // of the launch temperature; only when the flight information has one.
  EstimatedFigure TrueApogeeAltitude;
  EstimatedFigure MaxVelocity;
  EstimatedFigure MaxVelocityTime;
  EstimatedFigure MaxAcceleration;
  EstimatedFigure MaxAccelerationTime;
  EstimatedFigure DrogueDescentRate;
  EstimatedFigure MainDescentRate;
  EstimatedFigure LandingTime;
  // Only when the rocket's weight is known.
  EstimatedFigure TotalImpulse;
  EstimatedFigure AverageThrust;
  EstimatedFigure MaxThrust;
  EstimatedMotorClass MotorClass;

  // The fused altitude (ft above the pad) and vertical velocity (ft/s), one
  // entry per sample at sample x SamplePeriod; empty when no launch was found.
  FloatSeries Altitude;
  FloatSeries Velocity;
};

// A numeric figure under its name (the JSON key) and unit, in the order
// the figures are shown.
struct NamedFigure {
  const char* name;
  const char* unit;
  const EstimatedFigure* figure;
};
std::vector<NamedFigure> NumericFigures(const FlightEstimate& estimate);

} // namespace kavro
