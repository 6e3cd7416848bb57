/*
 * Simulates a rocket's vertical flight in one-millisecond steps, with thrust, falling mass,
 * gravity and quadratic drag. At each of the altimeter's sample instants it appends altitude,
 * acceleration, port pressure, Mach number and altimeter state, and makes the altimeter's
 * decisions (apogee detection, drogue, main) only at those instants. It also notes the true
 * lift-off, burnout, apogee and landing and the flight's maxima, and can pass each step's physics
 * to an observer. The flight runs on after the recording ends, so a short recording's true events
 * are still found.
 */
#include "sim/flight_physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/sensor_model.h"

namespace kavro::sim {
namespace {

constexpr double kGravity = 9.80665; // m/s/s
constexpr double kFeetPerMetre = 3.280839895;
constexpr double kStepS = 0.001;
constexpr int kStepsPerSecond = 1000;
constexpr double kGasConstant = 287.05; // J/(kg K), dry air
constexpr double kLapseRate = 0.0065;   // K/m
constexpr double kPressureExponent = 5.2559;
constexpr double kHeatCapacityRatio = 1.4;
// A flight that has not landed after an hour is cut off there.
constexpr double kLongestFlightS = 3600;

// The air of a standard troposphere that has the launch temperature and
// pressure at the pad.
class Atmosphere {
public:
  Atmosphere(double padKpa, double temperatureF)
      : padPa_(padKpa * 1000), padKelvin_((temperatureF - 32) * 5.0 / 9.0 + 273.15) {}

  double DensityKgM3(double altitudeM) const {
    // Ideal gas: 101.325 kPa at 288.15 K gives about 1.225 kg per cubic metre.
    return PressurePa(altitudeM) / (kGasConstant * Kelvin(altitudeM));
  }
  double PressurePa(double altitudeM) const {
    // Scaled from the pad's own pressure and temperature, not from sea level.
    return padPa_ * std::pow(Kelvin(altitudeM) / padKelvin_, kPressureExponent);
  }
  double SpeedOfSoundMS(double altitudeM) const {
    return std::sqrt(kHeatCapacityRatio * kGasConstant * Kelvin(altitudeM));
  }
  double Kelvin(double altitudeM) const {
    // Floored at 100 K so pressure, density and speed of sound stay positive however high the
    // rocket climbs.
    return std::max(padKelvin_ - kLapseRate * altitudeM, 100.0);
  }

private:
  double padPa_;
  double padKelvin_;
};

// Quadratic drag constant (1/m) of a parachute that holds the given steady
// descent rate: drag deceleration k v^2 equals g at that rate.
double ChuteDragPerMetre(double descentFtS) {
  // E.g. 20 ft/s is 6.096 m/s, giving 9.80665 / 37.16, about 0.264 per metre.
  const double rate = descentFtS / kFeetPerMetre;
  return kGravity / (rate * rate);
}

} // namespace

double IgnitionTimeS(const FlightPlan& plan) {
  // E.g. 300 pad samples at 100 per second light the motor at 3 s.
  return plan.padTimeS ? *plan.padTimeS : static_cast<double>(plan.padSamples) / plan.sampleRate;
}

SampledFlight FlyFlight(const FlightPlan& plan, const MotorBurn& motor,
                        const PhysicsObserver& observer) {
  SampledFlight flight;
  const double ignitionS = IgnitionTimeS(plan);
  // Exact for each rate the plan checks allow, e.g. 20 steps per sample at 50 per second.
  const int stepsPerSample = kStepsPerSecond / plan.sampleRate;
  const int samples = plan.sampleCount;
  flight.samplePeriodS = 1.0 / plan.sampleRate;
  for (std::vector<double>* series :
       {&flight.altitudeFt, &flight.accelerationFtS2, &flight.pressureKpa, &flight.machNumber})
    series->reserve(static_cast<size_t>(samples));
  flight.state.reserve(static_cast<size_t>(samples));
  flight.burnoutS = ignitionS + motor.BurnTimeS();

  const Atmosphere air(plan.padPressureKpa, plan.temperatureF);
  const double radiusM = plan.diameterIn * 0.0254 / 2;
  // Half the drag coefficient times frontal area; divided by mass and times air density it gives k
  // of the drag k v squared.
  const double bodyDrag = 0.5 * plan.dragCoefficient * std::numbers::pi * radiusM * radiusM;
  const double drogueDrag = ChuteDragPerMetre(plan.drogueDescentFtS);
  const double mainDrag = ChuteDragPerMetre(plan.mainDescentFtS);
  const double drogueDelaySteps = std::round(plan.drogueDelayS * kStepsPerSecond);

  double altitudeM = 0;
  double velocity = 0; // m/s, up is positive
  double highestFt = 0;
  bool liftedOff = false;
  bool landed = false;
  long long drogueDueStep = -1;

  auto pressureKpa = [&](double altitudeM) {
    return plan.baroInLaunchAir
               ? air.PressurePa(altitudeM) / 1000
               : PressureAtAltitudeKpa(plan.padPressureKpa, altitudeM * kFeetPerMetre);
  };
  flight.padPressureKpa = pressureKpa(0);
  // The order matters: until apogee is detected the state is boost or coast by burnout time, and
  // after detection it is drogue descent even before the drogue fires.
  auto stateNow = [&](double t) {
    if (!liftedOff)
      return AltimeterState::OnPad;
    if (flight.apogeeDetectSample < 0)
      return t < flight.burnoutS ? AltimeterState::Boost : AltimeterState::Coast;
    if (landed)
      return AltimeterState::Landed;
    return flight.mainSample < 0 ? AltimeterState::DrogueDescent : AltimeterState::MainDescent;
  };

  // A motor that lit before the recording is flown from ignition on.
  const long long firstStep = std::min(0LL, static_cast<long long>(std::floor(ignitionS / kStepS)));
  for (long long step = firstStep;; ++step) {
    const double t = static_cast<double>(step) * kStepS;
    const bool sampleInstant = step >= 0 && step % stepsPerSample == 0;
    const int sample = static_cast<int>(step / stepsPerSample);
    const bool recordingDone = sample >= samples;
    const bool motorDone = t > flight.burnoutS;
    // After the recording, flight goes on until landing, a burnout without lift-off, or the hour
    // limit.
    if (recordingDone && (landed || (!liftedOff && motorDone) || t > kLongestFlightS))
      break;
    // Once landed, or burned out on the pad, the remaining samples get zero altitude and
    // acceleration, pad pressure and the resting state.
    if (!recordingDone && (landed || (!liftedOff && motorDone)) && sampleInstant) {
      // Nothing moves any more: the rest of the recording is the rocket at rest.
      const AltimeterState rest = stateNow(t);
      flight.altitudeFt.resize(static_cast<size_t>(samples), 0.0);
      flight.accelerationFtS2.resize(static_cast<size_t>(samples), 0.0);
      flight.pressureKpa.resize(static_cast<size_t>(samples), pressureKpa(0));
      flight.machNumber.resize(static_cast<size_t>(samples), 0.0);
      flight.state.resize(static_cast<size_t>(samples), rest);
      break;
    }

    const double altitudeFt = altitudeM * kFeetPerMetre;
    // The altimeter decides only at its own sample instants.
    if (sampleInstant && liftedOff && !landed) {
      // Detection needs the true apogee passed and a fall of kApogeeDetectDropFt below the highest
      // point so far.
      if (flight.apogeeDetectSample < 0 && flight.apogeeS >= 0 &&
          altitudeFt <= highestFt - kApogeeDetectDropFt) {
        flight.apogeeDetectSample = sample;
        drogueDueStep = step + static_cast<long long>(drogueDelaySteps);
      }
      // The delay is rounded up to a sample instant: a 5 ms delay at 10 per second fires the
      // drogue 100 steps after detection.
      if (flight.drogueSample < 0 && drogueDueStep >= 0 && step >= drogueDueStep) {
        flight.drogueSample = sample;
        flight.drogueAltitudeFt = altitudeFt;
      }
      // The main opens only after the drogue; a drogue already below the main altitude opens it at
      // the same sample.
      if (flight.drogueSample >= 0 && flight.mainSample < 0 && altitudeFt <= plan.mainAltitudeFt) {
        flight.mainSample = sample;
        flight.mainAltitudeFt = altitudeFt;
      }
    }

    const double sinceIgnition = t - ignitionS;
    const double thrust = motor.ThrustN(sinceIgnition);
    const double mass = plan.liftoffMassKg - plan.propellantMassKg *
                                                 motor.ImpulseDeliveredNs(sinceIgnition) /
                                                 motor.TotalImpulseNs();
    double acceleration = 0; // m/s/s
    if (!landed) {
      // The rocket rests on the pad with 0 acceleration until thrust exceeds its weight.
      if (!liftedOff && thrust > mass * kGravity) {
        liftedOff = true;
        flight.liftedOff = true;
        flight.liftoffS = t;
      }
      if (liftedOff) {
        // An open parachute's constant replaces body drag, the main taking precedence over the
        // drogue.
        double dragPerMetre = bodyDrag * air.DensityKgM3(altitudeM) / mass;
        if (flight.mainSample >= 0)
          dragPerMetre = mainDrag;
        else if (flight.drogueSample >= 0)
          dragPerMetre = drogueDrag;
        acceleration =
            thrust / mass - kGravity - std::copysign(dragPerMetre * velocity * velocity, velocity);
        if (t <= flight.burnoutS && acceleration * kFeetPerMetre > flight.maxAccelerationFtS2) {
          flight.maxAccelerationFtS2 = acceleration * kFeetPerMetre;
          flight.maxAccelerationS = t;
        }
      }
    }

    const double mach = std::abs(velocity) / air.SpeedOfSoundMS(altitudeM);
    flight.maxMachNumber = std::max(flight.maxMachNumber, mach);
    if (observer && !landed && t > ignitionS - kStepS) {
      PhysicsMoment moment;
      moment.timeS = t;
      moment.altitudeM = altitudeM;
      moment.velocityMS = velocity;
      moment.accelerationMS2 = acceleration;
      moment.massKg = mass;
      moment.thrustN = thrust;
      moment.machNumber = mach;
      moment.bodyDragCoefficient = plan.dragCoefficient;
      moment.parachutesOpen = flight.mainSample >= 0 ? 2 : flight.drogueSample >= 0 ? 1 : 0;
      moment.liftedOff = liftedOff;
      moment.airKelvin = air.Kelvin(altitudeM);
      moment.airPressurePa = air.PressurePa(altitudeM);
      moment.speedOfSoundMS = air.SpeedOfSoundMS(altitudeM);
      observer(moment);
    }
    // A sample holds the state at the start of the step, before this step's motion.
    if (sampleInstant && !recordingDone) {
      flight.altitudeFt.push_back(altitudeFt);
      flight.accelerationFtS2.push_back(acceleration * kFeetPerMetre);
      flight.pressureKpa.push_back(pressureKpa(altitudeM));
      flight.machNumber.push_back(mach);
      flight.state.push_back(stateNow(t));
    }

    const bool wasClimbing = velocity > 0;
    // Velocity is updated first and moves the rocket, a semi-implicit Euler step.
    velocity += acceleration * kStepS;
    altitudeM += velocity * kStepS;
    const double nextT = t + kStepS;
    highestFt = std::max(highestFt, altitudeM * kFeetPerMetre);
    if (velocity * kFeetPerMetre > flight.maxVelocityFtS) {
      flight.maxVelocityFtS = velocity * kFeetPerMetre;
      flight.maxVelocityS = nextT;
    }
    // True apogee is the first step after lift-off on which velocity turns from upward to zero or
    // downward.
    if (liftedOff && wasClimbing && velocity <= 0 && flight.apogeeS < 0) {
      flight.apogeeS = nextT;
      flight.apogeeFt = highestFt;
      flight.apogeePressureKpa = pressureKpa(highestFt / kFeetPerMetre);
    }
    if (liftedOff && !landed && altitudeM <= 0 && velocity < 0) {
      landed = true;
      altitudeM = 0;
      velocity = 0;
      flight.landingS = nextT;
      // The first sample instant at or after nextT: landing on step 12345 at 10 steps per sample
      // gives sample 1235, at step 12350.
      flight.landingSample = static_cast<int>((step + stepsPerSample) / stepsPerSample);
    }
  }
  return flight;
}

} // namespace kavro::sim
