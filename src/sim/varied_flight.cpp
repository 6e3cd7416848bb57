#include "sim/varied_flight.h"

#include <random>

#include "sim/thrust_curve.h"

namespace kavro::sim {
namespace {

// Uniform numbers from the engine's own bits: the standard distributions may
// differ between library versions.
class Draw {
public:
  explicit Draw(uint64_t seed) : engine_(seed ^ 0x5eed'f11e'0000'0000ULL) {}
  double Between(double low, double high) {
    const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
  }
  bool Coin() { return Between(0, 1) < 0.5; }

private:
  std::mt19937_64 engine_;
};

constexpr double kGravity = 9.80665;
constexpr double kPropellantPerNs = 0.12 / 240; // kg per N s, as the built-in motor

double CelsiusToFahrenheit(double celsius) {
  return celsius * 9 / 5 + 32;
}

// The classic family: the built-in motor's thrust and duration scaled within
// what the accelerometer can read for the rocket it lifts, and an ideal
// velocity gain (impulse over lift-off mass) of 100 to 140 m/s, which keeps
// apogee well above the main deployment.
FlightPlan ClassicPlan(Draw& draw, FlightPlan plan) {
  const double thrustScale = draw.Between(0.85, 1.15);
  const double timeScale = draw.Between(0.8, 1.3);
  for (ThrustPoint point : BuiltInHMotor())
    plan.thrustCurve.push_back({point.time * timeScale, point.newtons * thrustScale});
  const double impulse = MotorBurn(plan.thrustCurve).TotalImpulseNs();
  plan.propellantMassKg = impulse * kPropellantPerNs;
  plan.liftoffMassKg = impulse / draw.Between(100, 140);
  plan.dragCoefficient = draw.Between(0.35, 0.6);

  plan.drogueDelayS = draw.Between(0.5, 2.0);
  plan.drogueDescentFtS = draw.Between(55, 85);
  plan.mainDescentFtS = draw.Between(14, 24);
  plan.mainAltitudeFt = draw.Between(350, 650);

  // A pre-launch buffer of 30 to 60 samples, ignition anywhere in a period.
  plan.padTimeS = draw.Between(30, 60) / plan.sampleRate;
  return plan;
}

// A thrust curve as shares of its level over shares of its burn time.
struct Shape {
  std::vector<ThrustPoint> points;
};

const Shape& ClassicShape() {
  static const Shape classic{[] {
    Shape shape;
    const std::vector<ThrustPoint> h = BuiltInHMotor();
    for (const ThrustPoint& point : h)
      shape.points.push_back({point.time / h.back().time, point.newtons / 240.0});
    return shape;
  }()};
  return classic;
}

// A motor of a shape, with the ranges its thrust-to-weight ratio and its
// ideal velocity gain (m/s) are drawn from.
struct MotorRange {
  const Shape& shape;
  double fewestThrustToWeight, mostThrustToWeight;
  double fewestDeltaV, mostDeltaV;
};

MotorRange RangeOf(FlightKind kind) {
  static const Shape regressive{
      {{0, 0}, {0.02, 1.5}, {0.25, 1.2}, {0.7, 0.7}, {0.92, 0.4}, {1, 0}}};
  static const Shape progressive{
      {{0, 0}, {0.03, 0.55}, {0.4, 0.9}, {0.85, 1.35}, {0.95, 1.2}, {1, 0}}};
  static const Shape punchy{{{0, 0}, {0.04, 1.1}, {0.2, 1.0}, {0.8, 0.9}, {1, 0}}};
  switch (kind) {
  case FlightKind::Regressive:
    return {regressive, 6, 10, 100, 140};
  case FlightKind::Progressive:
    return {progressive, 5, 8, 100, 140};
  case FlightKind::Punchy:
    return {punchy, 15, 20, 90, 120};
  case FlightKind::Clipped:
    return {punchy, 22, 28, 100, 130};
  case FlightKind::Transonic:
    return {ClassicShape(), 15, 20, 460, 540};
  default:
    return {ClassicShape(), 6, 10, 100, 140};
  }
}

// A curve of the shape whose level gives the thrust-to-weight ratio and
// whose burn time gives the ideal velocity gain.
std::vector<ThrustPoint> ScaledCurve(const Shape& shape, double massKg, double thrustToWeight,
                                     double deltaVMs) {
  const double level = thrustToWeight * massKg * kGravity;
  std::vector<ThrustPoint> unit;
  for (const ThrustPoint& point : shape.points)
    unit.push_back({point.time, point.newtons * level});
  const double burnTime = deltaVMs * massKg / MotorBurn(unit).TotalImpulseNs();
  for (ThrustPoint& point : unit)
    point.time *= burnTime;
  return unit;
}

// A boost of about half a second, then a sustainer at about twice the weight
// for three to four seconds.
std::vector<ThrustPoint> SustainerCurve(Draw& draw, double massKg) {
  const double weight = massKg * kGravity;
  const double boost = draw.Between(10, 13) * weight;
  const double boostEnd = draw.Between(0.4, 0.6);
  const double sustain = draw.Between(1.8, 2.3) * weight;
  const double end = boostEnd + draw.Between(3, 4);
  return {{0, 0},
          {0.03, boost},
          {boostEnd - 0.05, boost * 0.95},
          {boostEnd + 0.05, sustain},
          {end - 0.1, sustain},
          {end, 0}};
}

void SetMotor(Draw& draw, FlightKind kind, FlightPlan& plan) {
  double massKg = draw.Between(1.2, 3);
  if (kind == FlightKind::Sustainer) {
    plan.thrustCurve = SustainerCurve(draw, massKg);
  } else {
    if (kind == FlightKind::Transonic)
      massKg = draw.Between(3, 5);
    const MotorRange range = RangeOf(kind);
    const double deltaV = draw.Between(range.fewestDeltaV, range.mostDeltaV);
    const double thrustToWeight =
        draw.Between(range.fewestThrustToWeight, range.mostThrustToWeight);
    plan.thrustCurve = ScaledCurve(range.shape, massKg, thrustToWeight, deltaV);
  }
  // A finer accelerometer, which a hard burn drives past its top count.
  if (kind == FlightKind::Clipped)
    plan.accGainCountsPerG = 30;
  if (kind == FlightKind::Transonic)
    plan.transonicDipShare = draw.Between(0.01, 0.04);
  plan.liftoffMassKg = massKg;
  plan.propellantMassKg = MotorBurn(plan.thrustCurve).TotalImpulseNs() * kPropellantPerNs;
  plan.motorMassKg = 2 * plan.propellantMassKg;
}

FlightPlan FieldPlan(Draw& draw, FlightKind kind, FlightPlan plan) {
  SetMotor(draw, kind, plan);
  plan.dragCoefficient = draw.Between(0.35, 0.6);
  plan.drogueDelayS = draw.Between(0.5, 2.0);
  plan.drogueDescentFtS = draw.Between(55, 85);
  plan.mainDescentFtS = draw.Between(14, 24);
  plan.mainAltitudeFt = draw.Between(350, 650);

  plan.padPressureKpa = draw.Between(92, 101.3);
  double celsius = draw.Between(-10, 40);
  if (kind == FlightKind::HotAndCold)
    celsius = draw.Coin() ? draw.Between(-10, -5) : draw.Between(35, 40);
  plan.temperatureF = CelsiusToFahrenheit(celsius);
  plan.noiseCounts = draw.Between(0.4, 0.8);
  plan.ejectionSpikeKpa = draw.Between(0.5, 3);

  const double padSamples =
      kind == FlightKind::ShortPad ? draw.Between(-1, 3) : draw.Between(0, 60);
  plan.padTimeS = padSamples / plan.sampleRate;
  return plan;
}

} // namespace

const char* FlightKindName(FlightKind kind) {
  switch (kind) {
  case FlightKind::Classic:
    return "classic";
  case FlightKind::ShortPad:
    return "short pad";
  case FlightKind::Regressive:
    return "regressive";
  case FlightKind::Progressive:
    return "progressive";
  case FlightKind::Sustainer:
    return "sustainer";
  case FlightKind::Punchy:
    return "punchy";
  case FlightKind::Clipped:
    return "clipped";
  case FlightKind::Transonic:
    return "transonic";
  case FlightKind::HotAndCold:
    return "hot and cold";
  }
  return "";
}

FlightPlan VariedFlightPlan(uint64_t seed, int sampleRate, int fileVersion, FlightKind kind) {
  Draw draw(seed);
  FlightPlan plan;
  plan.seed = seed;
  plan.sampleRate = sampleRate;
  plan.fileVersion = fileVersion;
  if (kind == FlightKind::Classic)
    return ClassicPlan(draw, plan);
  return FieldPlan(draw, kind, plan);
}

} // namespace kavro::sim
