#include "analysis/motor_estimate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/estimate_samples.h"
#include "analysis/motor_class.h"

namespace kavro {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kGravity = 9.80665;
constexpr int kMassIterations = 4;
// Without the propellant mass the rocket's mass is taken as constant; a
// motor burns about this share of the lift-off mass.
constexpr double kUnknownPropellantShare = 0.07;
// Between two samples the thrust may do anything within the change it
// shows; the trapezoid is off by about this share of that change times the
// period.
const double kUnseenThrustShare = 0.5 / std::sqrt(3.0);
// The model itself (mass falling in step with the impulse, the coast's drag
// through the boost) is good to about this share of the impulse.
constexpr double kModelShare = 0.0025;
// A saturated accelerometer says only that the thrust was at least what it
// shows; a hard motor's peak can be half as much again.
constexpr double kClippedThrustShare = 0.5;

struct ThrustPoint {
  double time;     // s
  double thrust;   // N
  double perMass;  // thrust over mass, m/s/s
  double lossRate; // gravity plus drag over mass, m/s/s
  bool clipped = false;
};

double Trapezoid(const std::vector<ThrustPoint>& points, double ThrustPoint::*field) {
  double sum = 0;
  for (size_t i = 1; i < points.size(); ++i)
    sum += 0.5 * (points[i].*field + points[i - 1].*field) * (points[i].time - points[i - 1].time);
  return sum;
}

// How far the trapezoid over the points may be from the true impulse.
double SamplingSigma(const std::vector<ThrustPoint>& points) {
  double variance = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double width = points[i].time - points[i - 1].time;
    const double unseen =
        kUnseenThrustShare * std::abs(points[i].thrust - points[i - 1].thrust) * width;
    variance += unseen * unseen;
    for (const ThrustPoint* end : {&points[i - 1], &points[i]})
      if (end->clipped) {
        const double floor = 0.5 * kClippedThrustShare * end->thrust * width;
        variance += floor * floor;
      }
  }
  return std::sqrt(variance);
}

// Velocity at a moment between two samples of the fused track.
double VelocityAt(const FusedTrack& track, double time, double period) {
  const double position = std::max(time / period, 0.0);
  auto k = static_cast<size_t>(std::floor(position));
  k = std::clamp(k, track.first, track.first + track.velocity.size() - 1);
  if (!track.Holds(k + 1))
    return track.VelocityAt(k);
  const double share = std::clamp(position - static_cast<double>(k), 0.0, 1.0);
  return track.VelocityAt(k) + share * (track.VelocityAt(k + 1) - track.VelocityAt(k));
}

// The classes the range of impulses reaches: "H", "G-H" across a boundary, or
// "up to A" from below the smallest class.
std::string ClassSpan(double low, double high) {
  const std::string_view a = MotorClassName(static_cast<float>(std::max(low, 0.0)));
  const std::string_view b = MotorClassName(static_cast<float>(high));
  if (a == b)
    return std::string(a);
  if (a.empty())
    return "up to " + std::string(b);
  return std::string(a) + "-" + std::string(b);
}

} // namespace

MotorFigures EstimateMotor(const BoostMeasurement& boost) {
  const std::vector<double>& a = *boost.acceleration;
  const FusedTrack& track = *boost.track;
  const double p = boost.period;
  const double liftoffMass = boost.liftoffMassKg;
  const bool propellantKnown =
      boost.propellantMassKg > 0 && boost.propellantMassKg < boost.liftoffMassKg;
  const double propellant = propellantKnown ? boost.propellantMassKg : 0.0;
  const double burnoutMass = liftoffMass - propellant;
  const size_t first = boost.launch.firstMotion;
  const size_t last = boost.burnOut.lastBurning;
  const double liftoff = boost.launch.liftoff.time;
  const double burnout = boost.burnOut.time.time;

  // At lift-off the thrust just carries the weight; at burn-out it is gone.
  std::vector<ThrustPoint> points;
  points.push_back({liftoff, liftoffMass * kGravity, kGravity, kGravity});
  std::vector<double> mass;
  std::vector<double> drag; // N
  for (size_t k = first; k <= last; ++k) {
    const double h = track.AltitudeAt(k), v = track.VelocityAt(k);
    drag.push_back(burnoutMass * boost.drag.Deceleration(h, v) * kMetresPerFoot);
    mass.push_back(liftoffMass);
    const bool clipped = boost.clipped && k < boost.clipped->size() && (*boost.clipped)[k];
    points.push_back({static_cast<double>(k) * p, 0, 0, 0, clipped});
  }
  const double burnoutDrag = drag.empty() ? 0 : drag.back();
  points.push_back({burnout, 0, 0, kGravity + burnoutDrag / burnoutMass});

  double impulse = 0;
  for (int iteration = 0; iteration < kMassIterations; ++iteration) {
    for (size_t i = 0; i < mass.size(); ++i) {
      const double netPlusGravity = (a[first + i] + kGravityFtS2) * kMetresPerFoot;
      ThrustPoint& point = points[i + 1];
      point.thrust = mass[i] * netPlusGravity + drag[i];
      point.perMass = point.thrust / mass[i];
      point.lossRate = kGravity + drag[i] / mass[i];
    }
    impulse = Trapezoid(points, &ThrustPoint::thrust);
    if (!(impulse > 0) || !propellantKnown)
      break;
    // The propellant burns in step with the impulse delivered.
    double delivered = 0;
    for (size_t i = 0; i < mass.size(); ++i) {
      const ThrustPoint& before = points[i];
      const ThrustPoint& at = points[i + 1];
      delivered += 0.5 * (before.thrust + at.thrust) * (at.time - before.time);
      mass[i] = liftoffMass - propellant * std::clamp(delivered / impulse, 0.0, 1.0);
    }
  }

  MotorFigures out;
  // Two readings of the impulse: the sampled thrust, good to what the samples
  // cannot show between them, and the velocity gained by burn-out, which the
  // fused track takes from the barometer over the coast, good to that
  // velocity's sigma. They are weighted by their variances; a disagreement
  // beyond both widens the sigma.
  const double meanMass = 0.5 * (liftoffMass + burnoutMass);
  const double sampledSigma = SamplingSigma(points);
  double impulseFound = impulse;
  double foundSigma = sampledSigma;
  const double sampledVelocityGain = Trapezoid(points, &ThrustPoint::perMass);
  const double losses = Trapezoid(points, &ThrustPoint::lossRate);
  const double fusedVelocity = VelocityAt(track, burnout, p) * kMetresPerFoot;
  const size_t afterBurnOut = std::min(last + 1, track.first + track.velocity.size() - 1);
  // Gravity takes its share from lift-off on, so the lift-off's uncertainty
  // counts too; burn-out's cancels, as the thrust is nil there.
  const double velocitySigma =
      meanMass * std::hypot(track.VelocitySigmaAt(afterBurnOut) * kMetresPerFoot,
                            kGravity * boost.launch.liftoff.sigma);
  if (sampledVelocityGain > 0 && velocitySigma > 0) {
    const double fromVelocity = impulse * (fusedVelocity + losses) / sampledVelocityGain;
    const double sampledVariance = sampledSigma * sampledSigma;
    const double velocityVariance = velocitySigma * velocitySigma;
    const double weight = sampledVariance / (sampledVariance + velocityVariance);
    impulseFound = impulse + weight * (fromVelocity - impulse);
    foundSigma =
        std::sqrt(sampledVariance * velocityVariance / (sampledVariance + velocityVariance));
    const double disagreement = std::abs(fromVelocity - impulse);
    if (disagreement > 3 * std::sqrt(sampledVariance + velocityVariance))
      foundSigma = std::hypot(foundSigma, disagreement / 2);
  }
  // Before lift-off the thrust rose to the weight unseen.
  const double unseenRise =
      0.5 * liftoffMass * kGravity * (boost.launch.liftoff.time - boost.launch.ignition.time);
  const double total = impulseFound + unseenRise;

  double peak = 0;
  size_t peakAt = 0;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    if (points[i].thrust > peak) {
      peak = points[i].thrust;
      peakAt = i;
    }

  // One sigma: the impulse found, the drag, and a propellant mass taken as
  // none.
  double dragShare = 0;
  for (size_t i = 0; i < drag.size(); ++i)
    dragShare += drag[i] * p;
  const double dragSigma =
      boost.drag.perFoot > 0 ? dragShare * boost.drag.sigma / boost.drag.perFoot : 0;
  const double unknownMass = propellantKnown ? 0 : 0.5 * kUnknownPropellantShare * total;
  const double modelSigma = kModelShare * total;
  const double impulseSigma = std::sqrt(foundSigma * foundSigma + dragSigma * dragSigma +
                                        unknownMass * unknownMass + modelSigma * modelSigma);
  out.totalImpulse = EstimatedFigure::Given(total, impulseSigma);

  const double burnTime = boost.burnTime.time;
  if (burnTime > 0) {
    const double average = total / burnTime;
    const double sigma =
        average * std::hypot(impulseSigma / total, boost.burnTime.sigma / burnTime);
    out.averageThrust = EstimatedFigure::Given(average, sigma);
  } else {
    out.averageThrust = EstimatedFigure::Missing("the burn time is not measurable");
  }

  // A peak between samples is higher than the samples beside it show.
  double peakSigma = meanMass * boost.accelerationSigma * kMetresPerFoot;
  if (peakAt > 0) {
    const double neighbour = std::max(points[peakAt - 1].thrust, points[peakAt + 1].thrust);
    peakSigma = std::hypot(peakSigma, 0.5 * (peak - neighbour));
  }
  out.maxThrust = EstimatedFigure::Given(peak, peakSigma);

  const std::string designation = MotorClassTable(
      static_cast<float>(total), static_cast<float>(out.averageThrust.value.value_or(0)));
  if (designation.empty()) {
    out.motorClass.missingReason = "the impulse is below the smallest motor class";
  } else {
    out.motorClass.value = designation;
    out.motorClass.span = ClassSpan(total - impulseSigma, total + impulseSigma);
  }
  return out;
}

} // namespace kavro
