#pragma once

#include <functional>
#include <vector>

#include "sim/flight_plan.h"
#include "sim/thrust_curve.h"

namespace kavro::sim {

// The altimeter's flight phases as it reports them in its state byte.
enum class AltimeterState : int {
  OnPad = 1,
  Boost = 2,
  Coast = 3,
  DrogueDescent = 4, // from the altimeter's own apogee detection on
  MainDescent = 5,
  Landed = 6,
};

// The 1-D flight seen at the altimeter's sample instants (sample i at
// i x sample period), plus the events, in seconds from the first sample and
// as sample indices (-1 when the event never happens).
struct SampledFlight {
  double samplePeriodS = 0;
  std::vector<double> altitudeFt;       // above the pad
  std::vector<double> accelerationFtS2; // net vertical acceleration
  std::vector<double> pressureKpa;      // of the air around the rocket
  std::vector<double> machNumber;
  std::vector<AltimeterState> state;

  bool liftedOff = false;
  double liftoffS = 0; // may be below 0: the motor lit before the recording
  double burnoutS = 0;
  double apogeeS = -1;
  double apogeeFt = 0;
  double apogeePressureKpa = 0;
  double padPressureKpa = 0; // what the barometer's air has on the pad
  double maxVelocityFtS = 0;
  double maxVelocityS = 0;
  double maxMachNumber = 0;
  // The highest net acceleration while the motor burns, and when.
  double maxAccelerationFtS2 = 0;
  double maxAccelerationS = 0;
  double landingS = -1;
  double drogueAltitudeFt = 0;
  double mainAltitudeFt = 0;
  int apogeeDetectSample = -1;
  int drogueSample = -1;
  int mainSample = -1;
  int landingSample = -1;
};

// How far the barometric altitude must fall below the highest altitude seen
// before the altimeter declares apogee.
inline constexpr double kApogeeDetectDropFt = 8.0;

// The rocket and its air at one step of the physics, for a writer that
// samples the flight at moments of its own (a simulator's output).
struct PhysicsMoment {
  double timeS = 0; // from the first recorded sample
  double altitudeM = 0;
  double velocityMS = 0;      // vertical, up positive
  double accelerationMS2 = 0; // net vertical
  double massKg = 0;
  double thrustN = 0;
  double machNumber = 0;
  double bodyDragCoefficient = 0; // of the rocket's body, parachutes aside
  int parachutesOpen = 0;         // 0, 1 under the drogue, 2 under the main
  bool liftedOff = false;
  double airKelvin = 0;
  double airPressurePa = 0;
  double speedOfSoundMS = 0;
};
using PhysicsObserver = std::function<void(const PhysicsMoment&)>;

// Seconds from the first recorded sample to ignition; below 0 when the motor
// lit before the recording began.
double IgnitionTimeS(const FlightPlan& plan);

// Flies the rocket from the first recorded sample (on the pad, until
// ignition), or from ignition when that comes first, until it has landed,
// and at least until the recording ends; sampleCount samples are kept. The
// FlightPlan must already be valid. An observer sees every step from
// ignition (or the first sample) until the rocket is back on the ground.
SampledFlight FlyFlight(const FlightPlan& plan, const MotorBurn& motor,
                        const PhysicsObserver& observer = {});

} // namespace kavro::sim
