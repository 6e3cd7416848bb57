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

private:
  std::mt19937_64 engine_;
};

// The motor's thrust and duration scaled within what the accelerometer can
// read for the rocket it lifts.
constexpr double kMinThrustScale = 0.85, kMaxThrustScale = 1.15;
constexpr double kMinTimeScale = 0.8, kMaxTimeScale = 1.3;
// Ideal velocity gain (impulse over lift-off mass), m/s: it keeps apogee well
// above the main deployment and the peak acceleration below the sensor's top.
constexpr double kMinDeltaV = 100, kMaxDeltaV = 140;
constexpr double kPropellantPerNs = 0.12 / 240; // kg per N s, as the built-in motor

} // namespace

FlightPlan VariedFlightPlan(uint64_t seed, int sampleRate, int fileVersion) {
  Draw draw(seed);
  FlightPlan plan;
  plan.seed = seed;
  plan.sampleRate = sampleRate;
  plan.fileVersion = fileVersion;

  const double thrustScale = draw.Between(kMinThrustScale, kMaxThrustScale);
  const double timeScale = draw.Between(kMinTimeScale, kMaxTimeScale);
  for (ThrustPoint point : BuiltInHMotor())
    plan.thrustCurve.push_back({point.time * timeScale, point.newtons * thrustScale});
  const double impulse = MotorBurn(plan.thrustCurve).TotalImpulseNs();
  plan.propellantMassKg = impulse * kPropellantPerNs;
  plan.liftoffMassKg = impulse / draw.Between(kMinDeltaV, kMaxDeltaV);
  plan.dragCoefficient = draw.Between(0.35, 0.6);

  plan.drogueDelayS = draw.Between(0.5, 2.0);
  plan.drogueDescentFtS = draw.Between(55, 85);
  plan.mainDescentFtS = draw.Between(14, 24);
  plan.mainAltitudeFt = draw.Between(350, 650);

  // A pre-launch buffer of 30 to 60 samples, ignition anywhere in a period.
  plan.padTimeS = draw.Between(30, 60) / sampleRate;
  return plan;
}

} // namespace kavro::sim
