#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/rocket_db.h"

namespace kavro::sim {

struct ThrustPoint {
  double time;    // s after ignition
  double newtons; // thrust at that time
};

// What to fly and how the altimeter records it. Defaults give a plausible
// H-motor flight to a few thousand feet on a 100 samples/s profile.
struct FlightPlan {
  uint64_t seed = 1;
  int sampleRate = 100; // 200, 100, 50, 20 or 10 samples per second
  int fileVersion = 3;  // 0 = as downloaded from newer firmware; 1, 2 or 3
  int sampleCount = RocketDB::kMaxSampleCount;
  int profile = 1; // the flight profile whose rate is used, 1 or 2

  // Rocket.
  double liftoffMassKg = 1.8; // rocket plus loaded motor
  double propellantMassKg = 0.12;
  double motorMassKg = 0.25; // loaded motor, for the engine file
  double diameterIn = 2.6;
  double lengthIn = 48;
  double dragCoefficient = 0.45;
  std::vector<ThrustPoint> thrustCurve; // empty: a built-in H motor

  // Recovery.
  double drogueDelayS = 1.0;   // after the altimeter detects apogee
  double mainAltitudeFt = 500; // above the pad
  double drogueDescentFtS = 70;
  double mainDescentFtS = 18;

  // Launch site.
  double padPressureKpa = 97.5;
  double temperatureF = 75;
  // Recorded before ignition: the altimeter's pre-launch buffer holds
  // padSamples samples, unless padTimeS is set: the seconds from the first
  // sample to ignition, below 0 when the motor lit before the recording
  // began (an altimeter that stores from launch detection on).
  int padSamples = 45;
  std::optional<double> padTimeS;
  // The barometer reads the air of a troposphere that has the launch
  // temperature on the pad, so that its pressure altitude differs from the
  // true altitude as on a real hot or cold day. Off: it reads the standard
  // atmosphere through the pad's pressure whatever the temperature (the
  // flights of the golden files).
  bool baroInLaunchAir = true;

  // Sensors.
  double oneGCounts =
      500; // accelerometer reading at rest (whole counts: older firmware stores no fraction)
  double accGainCountsPerG = 18; // counts per G
  double noiseCounts = 0.6;      // standard deviation of both channels
  bool useSecondOneG = false;    // newer firmware: calibrate with the second 1 G reading
  // An ejection charge raises the pressure in the altimeter's bay by this
  // much (kPa) for ejectionSpikeS, at the drogue and at the main.
  double ejectionSpikeKpa = 0;
  double ejectionSpikeS = 0.06;
  // Near Mach 1 the static port reads low: by this share of the pressure at
  // Mach 1, fading out by Mach 0.9 and 1.1.
  double transonicDipShare = 0;
};

// What really happened, for tests to compare the interpretation with.
// Times are seconds after the first recorded sample unless said otherwise.
struct FlightTruth {
  std::vector<ThrustPoint> thrustCurve;
  double totalImpulseNs = 0;
  double averageThrustN = 0; // over the burn time
  double maxThrustN = 0;
  double ignitionTimeS = 0;
  double burnTimeS = 0; // from ignition until the thrust ends
  double liftoffTimeS = 0;
  double burnoutTimeS = 0;
  double apogeeTimeS = 0;
  double apogeeAltitudeFt = 0; // true (geometric) height above the pad
  // What a noise-free barometer would read there: the standard atmosphere's
  // pressure altitude above the pad's.
  double apogeePressureAltitudeFt = 0;
  double maxVelocityFtS = 0;
  double maxVelocityTimeS = 0;
  double maxMachNumber = 0;
  double maxAccelerationFtS2 = 0; // net, while the motor burns
  double maxAccelerationTimeS = 0;
  // The steady descent rates the parachutes hold, whatever the recording shows.
  double drogueDescentFtS = 0;
  double mainDescentFtS = 0;
  double drogueAltitudeFt = 0;
  double mainAltitudeFt = 0;
  double landingTimeS = 0;
  // Sample indices in the recording (of BaroHi, AccBaroLo and State) where
  // the flags and states first appear; 0 when that falls outside the
  // recording or never happens, as the interpretation reports it.
  int drogueSample = 0;
  int mainSample = 0;
  int apogeeDetectSample = 0;
  int landingSample = 0;
};

} // namespace kavro::sim
