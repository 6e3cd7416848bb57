#pragma once

#include <vector>

#include "sim/flight_generator.h"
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

// Seconds from the first recorded sample to ignition; below 0 when the motor
// lit before the recording began.
double IgnitionTimeS(const FlightPlan& plan);

// Flies the rocket from the first recorded sample (on the pad, until
// ignition), or from ignition when that comes first, until it has landed,
// and at least until the recording ends; sampleCount samples are kept. The
// FlightPlan must already be valid.
SampledFlight FlyFlight(const FlightPlan& plan, const MotorBurn& motor);

} // namespace kavro::sim
