#pragma once

#include <vector>

#include "analysis/coast_drag.h"
#include "analysis/estimate_types.h"
#include "analysis/fusion_smoother.h"
#include "analysis/launch_and_burnout.h"

namespace kavro {

struct BoostMeasurement {
  const std::vector<double>* acceleration = nullptr; // ft/s/s, net
  // Samples where the accelerometer saturated: their thrust is only a floor.
  const std::vector<uint8_t>* clipped = nullptr;
  const FusedTrack* track = nullptr;
  CoastDrag drag;
  LaunchFix launch;
  BurnOutFix burnOut;
  TimeFix burnTime;
  double period = 0;
  double accelerationSigma = 0; // ft/s/s of one sample
  double liftoffMassKg = 0;     // rocket and loaded motor
  double propellantMassKg = 0;  // 0 when not known
};

struct MotorFigures {
  EstimatedFigure totalImpulse; // N s
  EstimatedFigure averageThrust;
  EstimatedFigure maxThrust;
  EstimatedMotorClass motorClass;
};

// The motor from the boost: thrust is mass times (net acceleration plus
// gravity) plus the coast's drag at the same speed and air density, from
// ignition to burn-out with the pad's weight left out; the mass falls with
// the impulse delivered. The fused velocity at burn-out, which the
// barometer pins down over the coast, corrects the impulse that samples
// too far apart miss around the thrust's peak.
MotorFigures EstimateMotor(const BoostMeasurement& boost);

} // namespace kavro
