#pragma once

#include <vector>

#include "sim/flight_plan.h"

namespace kavro::sim {

// A motor's thrust over time, interpolated linearly between the points of its
// curve and zero outside them; it also answers how much of the impulse has
// been delivered so far, which sets how much propellant is left.
class MotorBurn {
public:
  // Throws std::invalid_argument for a curve that cannot be flown (fewer than
  // two points, times not increasing, negative thrust or no impulse at all).
  explicit MotorBurn(std::vector<ThrustPoint> curve);

  double ThrustN(double sinceIgnitionS) const;
  double ImpulseDeliveredNs(double sinceIgnitionS) const;
  double TotalImpulseNs() const { return cumulativeImpulse_.back(); }
  double BurnTimeS() const { return curve_.back().time; }
  const std::vector<ThrustPoint>& Curve() const { return curve_; }

private:
  // Index of the segment that holds t; the curve's points bound it.
  size_t SegmentAt(double t) const;

  std::vector<ThrustPoint> curve_;
  std::vector<double> cumulativeImpulse_; // up to each point
};

// A mid-sized H motor of about 240 N s burning for 1.4 s, used when a flight
// names no motor of its own.
std::vector<ThrustPoint> BuiltInHMotor();

} // namespace kavro::sim
