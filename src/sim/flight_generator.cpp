/*
 * Turns a FlightPlan into a recorded flight: it checks the plan, simulates the flight with
 * FlyFlight, then writes the altimeter configuration, the sampled records and the rocket details
 * into a RocketDB. It returns a FlightTruth holding the values the simulation knew exactly, with
 * events outside the recording reading 0. Every check can throw before db.Reset, so a rejected
 * plan leaves the record as it was.
 */
#include "sim/flight_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "sim/altimeter_configuration.h"
#include "sim/altimeter_recording.h"
#include "sim/flight_physics.h"
#include "sim/sensor_model.h"
#include "sim/thrust_curve.h"

namespace kavro::sim {
namespace {

// LaunchPressure is stored in inches of mercury: 101.325 kPa divides to about 29.92.
constexpr double kKpaPerInHg = 3.386389;

void Require(bool ok, const std::string& message) {
  if (!ok)
    throw std::invalid_argument(message);
}

// The isfinite test rejects infinities, and NaN fails any comparison, so neither passes.
bool Positive(double value) {
  return std::isfinite(value) && value > 0;
}
bool NonNegative(double value) {
  return std::isfinite(value) && value >= 0;
}

void ValidateRecording(const FlightPlan& plan) {
  const int rate = plan.sampleRate;
  // Each of these rates divides FlyFlight's 1000 steps per second evenly: 5, 10, 20, 50 or 100
  // steps per sample.
  Require(rate == 200 || rate == 100 || rate == 50 || rate == 20 || rate == 10,
          fmt::format("sample rate {} is not one of 200, 100, 50, 20, 10", rate));
  Require(plan.fileVersion >= 0 && plan.fileVersion <= 3,
          fmt::format("file version {} is not 0 (downloaded), 1, 2 or 3", plan.fileVersion));
  Require(plan.sampleCount >= 0 && plan.sampleCount <= RocketDB::kMaxSampleCount,
          fmt::format("sample count {} is outside 0 to {}", plan.sampleCount,
                      RocketDB::kMaxSampleCount));
  Require(plan.profile == 1 || plan.profile == 2,
          fmt::format("profile {} is not 1 or 2", plan.profile));
  Require(Positive(plan.accGainCountsPerG), "the accelerometer gain must be above 0 counts per G");
  // Both the +1 G and -1 G readings must fit 10-bit counts; e.g. 512 with a gain of 100 spans 412
  // to 612.
  Require(NonNegative(plan.oneGCounts - plan.accGainCountsPerG) &&
              plan.oneGCounts + plan.accGainCountsPerG <= 1023,
          "the 1 G reading plus and minus the gain must stay within 0 to 1023 counts");
  Require(NonNegative(plan.noiseCounts), "the sensor noise must be 0 or more counts");
}

void ValidateFlight(const FlightPlan& plan) {
  Require(Positive(plan.liftoffMassKg), "the lift-off mass must be above 0 kg");
  // FlyFlight subtracts propellant in proportion to impulse delivered, so this keeps the mass
  // positive even after the whole burn.
  Require(NonNegative(plan.propellantMassKg) && plan.propellantMassKg < plan.liftoffMassKg,
          "the propellant mass must be 0 or more and below the lift-off mass");
  Require(NonNegative(plan.motorMassKg), "the motor mass must be 0 kg or more");
  Require(Positive(plan.diameterIn), "the rocket diameter must be above 0 in");
  Require(NonNegative(plan.lengthIn), "the rocket length must be 0 in or more");
  Require(NonNegative(plan.dragCoefficient), "the drag coefficient must be 0 or more");
  Require(NonNegative(plan.drogueDelayS), "the drogue delay must be 0 s or more");
  Require(NonNegative(plan.mainAltitudeFt), "the main deployment altitude must be 0 ft or more");
  // FlyFlight divides by the square of each descent rate to get parachute drag, so 0 is refused.
  Require(Positive(plan.drogueDescentFtS), "the drogue descent rate must be above 0 ft/s");
  Require(Positive(plan.mainDescentFtS), "the main descent rate must be above 0 ft/s");
  Require(std::isfinite(plan.padPressureKpa) && plan.padPressureKpa > 20 &&
              plan.padPressureKpa < 120,
          "the pad pressure must be between 20 and 120 kPa");
  Require(std::isfinite(plan.temperatureF) && plan.temperatureF > -100 && plan.temperatureF < 200,
          "the launch temperature must be between -100 and 200 F");
  // A given pad time is used as is and padSamples goes unchecked; only without one is padSamples
  // checked.
  Require(!plan.padTimeS ||
              (std::isfinite(*plan.padTimeS) && *plan.padTimeS <= 3600 && *plan.padTimeS >= -1),
          "the time on the pad must be between -1 s (a motor lit before the recording) and 3600 s");
  Require(plan.padTimeS || (plan.padSamples >= 0 && plan.padSamples <= 16384),
          fmt::format("{} samples on the pad is outside 0 to 16384", plan.padSamples));
  Require(NonNegative(plan.ejectionSpikeKpa) && NonNegative(plan.ejectionSpikeS),
          "the ejection charges' pressure and duration must be 0 or more");
  // The port pressure is scaled by 1 minus at most this share, so below 0.5 it stays above half
  // the ambient pressure.
  Require(NonNegative(plan.transonicDipShare) && plan.transonicDipShare < 0.5,
          "the transonic dip must be between 0 and half the pressure");
}

void WriteFlightInformation(const FlightPlan& plan, RocketDB& db) {
  // Every generated flight carries the same rocket name; sizes and masses are narrowed to float.
  db.RocketName = "Demo";
  db.RocketDiameter = static_cast<float>(plan.diameterIn);
  db.RocketLength = static_cast<float>(plan.lengthIn);
  db.RocketWeight = static_cast<float>(plan.liftoffMassKg);
  db.PropellantMass = static_cast<float>(plan.propellantMassKg);
  db.MotorTotalMass = static_cast<float>(plan.motorMassKg);
  db.LaunchTemperature = static_cast<float>(plan.temperatureF);
  db.LaunchPressure = static_cast<float>(plan.padPressureKpa / kKpaPerInHg);
}

// Events outside the recording read 0, as the interpretation reports an
// event it did not find.
int RecordedIndex(int sample, int sampleCount) {
  // Sample 0, a negative sample (the event never happened) and one at or past the end all read 0;
  // e.g. a drogue at sample 1200 of 1000 reads 0.
  return sample > 0 && sample < sampleCount ? sample : 0;
}

FlightTruth MakeTruth(const FlightPlan& plan, const MotorBurn& motor, const SampledFlight& flight) {
  FlightTruth truth;
  truth.thrustCurve = motor.Curve();
  truth.totalImpulseNs = motor.TotalImpulseNs();
  truth.burnTimeS = motor.BurnTimeS();
  // Total impulse spread evenly over the burn time.
  truth.averageThrustN = truth.totalImpulseNs / truth.burnTimeS;
  for (const ThrustPoint& point : truth.thrustCurve)
    truth.maxThrustN = std::max(truth.maxThrustN, point.newtons);
  truth.ignitionTimeS = IgnitionTimeS(plan);
  // A rocket that never lifted off reports 0 s; a negative apogee or landing time, meaning none
  // was reached, is clamped to 0 likewise.
  truth.liftoffTimeS = flight.liftedOff ? flight.liftoffS : 0.0;
  truth.burnoutTimeS = flight.burnoutS;
  truth.apogeeTimeS = std::max(flight.apogeeS, 0.0);
  truth.apogeeAltitudeFt = flight.apogeeFt;
  // Filled only when an apogee was found: the difference of the two pressures' altitudes, a
  // barometric height above the pad rather than the geometric apogee.
  if (flight.apogeeS >= 0)
    truth.apogeePressureAltitudeFt =
        PressureAltitudeFt(flight.apogeePressureKpa) - PressureAltitudeFt(flight.padPressureKpa);
  truth.maxMachNumber = flight.maxMachNumber;
  truth.maxVelocityFtS = flight.maxVelocityFtS;
  truth.maxVelocityTimeS = flight.maxVelocityS;
  truth.maxAccelerationFtS2 = flight.maxAccelerationFtS2;
  truth.maxAccelerationTimeS = flight.maxAccelerationS;
  truth.drogueDescentFtS = plan.drogueDescentFtS;
  truth.mainDescentFtS = plan.mainDescentFtS;
  truth.drogueAltitudeFt = flight.drogueAltitudeFt;
  truth.mainAltitudeFt = flight.mainAltitudeFt;
  truth.landingTimeS = std::max(flight.landingS, 0.0);
  truth.drogueSample = RecordedIndex(flight.drogueSample, plan.sampleCount);
  truth.mainSample = RecordedIndex(flight.mainSample, plan.sampleCount);
  truth.apogeeDetectSample = RecordedIndex(flight.apogeeDetectSample, plan.sampleCount);
  truth.landingSample = RecordedIndex(flight.landingSample, plan.sampleCount);
  return truth;
}

} // namespace

void CheckFlightPlan(const FlightPlan& plan) {
  ValidateRecording(plan);
  ValidateFlight(plan);
}

FlightTruth GenerateFlight(const FlightPlan& plan, RocketDB& db) {
  CheckFlightPlan(plan);
  // A plan without its own thrust curve flies the built-in H motor.
  const MotorBurn motor(plan.thrustCurve.empty() ? BuiltInHMotor() : plan.thrustCurve);
  const BaroSensor sensor = SensorForFileVersion(plan.fileVersion);
  const double padBaroCounts =
      BaroReadingForPressure(sensor, PressureAtAltitudeKpa(plan.padPressureKpa, 0));
  // The plan checks accept any pad pressure from 20 to 120 kPa whatever the file version, so this
  // version's sensor must be checked to read it within 0 to 1023 counts.
  Require(padBaroCounts >= 0 && padBaroCounts <= 1023,
          fmt::format("the barometric sensor of a version-{} flight cannot read {} kPa on the pad",
                      plan.fileVersion, plan.padPressureKpa));
  const SampledFlight flight = FlyFlight(plan, motor);

  db.Reset();
  // The configuration takes the pad reading found above, and is written before the samples.
  WriteAltimeterConfiguration(plan, padBaroCounts, db);
  RecordSamples(plan, flight, sensor, db);
  WriteFlightInformation(plan, db);
  db.SourceVersion = plan.fileVersion;
  db.DataLoaded = 1;
  return MakeTruth(plan, motor, flight);
}

} // namespace kavro::sim
