#include "sim/flight_generator.h"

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

constexpr double kKpaPerInHg = 3.386389;

void Require(bool ok, const std::string& message) {
  if (!ok)
    throw std::invalid_argument(message);
}

bool Positive(double value) {
  return std::isfinite(value) && value > 0;
}
bool NonNegative(double value) {
  return std::isfinite(value) && value >= 0;
}

void ValidateRecording(const FlightSpec& spec) {
  const int rate = spec.sampleRate;
  Require(rate == 200 || rate == 100 || rate == 50 || rate == 20 || rate == 10,
          fmt::format("sample rate {} is not one of 200, 100, 50, 20, 10", rate));
  Require(spec.fileVersion >= 0 && spec.fileVersion <= 3,
          fmt::format("file version {} is not 0 (downloaded), 1, 2 or 3", spec.fileVersion));
  Require(spec.sampleCount >= 0 && spec.sampleCount <= RocketDB::kMaxSampleCount,
          fmt::format("sample count {} is outside 0 to {}", spec.sampleCount,
                      RocketDB::kMaxSampleCount));
  Require(spec.profile == 1 || spec.profile == 2,
          fmt::format("profile {} is not 1 or 2", spec.profile));
  Require(Positive(spec.accGainCountsPerG), "the accelerometer gain must be above 0 counts per G");
  Require(NonNegative(spec.oneGCounts - spec.accGainCountsPerG) &&
              spec.oneGCounts + spec.accGainCountsPerG <= 1023,
          "the 1 G reading plus and minus the gain must stay within 0 to 1023 counts");
  Require(NonNegative(spec.noiseCounts), "the sensor noise must be 0 or more counts");
}

void ValidateFlight(const FlightSpec& spec) {
  Require(Positive(spec.liftoffMassKg), "the lift-off mass must be above 0 kg");
  Require(NonNegative(spec.propellantMassKg) && spec.propellantMassKg < spec.liftoffMassKg,
          "the propellant mass must be 0 or more and below the lift-off mass");
  Require(NonNegative(spec.motorMassKg), "the motor mass must be 0 kg or more");
  Require(Positive(spec.diameterIn), "the rocket diameter must be above 0 in");
  Require(NonNegative(spec.lengthIn), "the rocket length must be 0 in or more");
  Require(NonNegative(spec.dragCoefficient), "the drag coefficient must be 0 or more");
  Require(NonNegative(spec.drogueDelayS), "the drogue delay must be 0 s or more");
  Require(NonNegative(spec.mainAltitudeFt), "the main deployment altitude must be 0 ft or more");
  Require(Positive(spec.drogueDescentFtS), "the drogue descent rate must be above 0 ft/s");
  Require(Positive(spec.mainDescentFtS), "the main descent rate must be above 0 ft/s");
  Require(std::isfinite(spec.padPressureKpa) && spec.padPressureKpa > 20 &&
              spec.padPressureKpa < 120,
          "the pad pressure must be between 20 and 120 kPa");
  Require(std::isfinite(spec.temperatureF) && spec.temperatureF > -100 && spec.temperatureF < 200,
          "the launch temperature must be between -100 and 200 F");
  Require(std::isfinite(spec.padTimeS) && spec.padTimeS <= 3600,
          "the time on the pad must be 3600 s or less");
  Require(spec.padTimeS >= 0 || (spec.padSamples >= 0 && spec.padSamples <= 16384),
          fmt::format("{} samples on the pad is outside 0 to 16384", spec.padSamples));
}

void WriteFlightInformation(const FlightSpec& spec, RocketDB& db) {
  db.RocketName = "Demo";
  db.RocketDiameter = static_cast<float>(spec.diameterIn);
  db.RocketLength = static_cast<float>(spec.lengthIn);
  db.RocketWeight = static_cast<float>(spec.liftoffMassKg);
  db.PropellantMass = static_cast<float>(spec.propellantMassKg);
  db.MotorTotalMass = static_cast<float>(spec.motorMassKg);
  db.LaunchTemperature = static_cast<float>(spec.temperatureF);
  db.LaunchPressure = static_cast<float>(spec.padPressureKpa / kKpaPerInHg);
}

// Events outside the recording read 0, as the interpretation reports an
// event it did not find.
int RecordedIndex(int sample, int sampleCount) {
  return sample > 0 && sample < sampleCount ? sample : 0;
}

FlightTruth MakeTruth(const FlightSpec& spec, const MotorBurn& motor, const SampledFlight& flight) {
  FlightTruth truth;
  truth.thrustCurve = motor.Curve();
  truth.totalImpulseNs = motor.TotalImpulseNs();
  truth.liftoffTimeS = std::max(flight.liftoffS, 0.0);
  truth.burnoutTimeS = flight.burnoutS;
  truth.apogeeTimeS = std::max(flight.apogeeS, 0.0);
  truth.apogeeAltitudeFt = flight.apogeeFt;
  truth.maxVelocityFtS = flight.maxVelocityFtS;
  truth.drogueAltitudeFt = flight.drogueAltitudeFt;
  truth.mainAltitudeFt = flight.mainAltitudeFt;
  truth.landingTimeS = std::max(flight.landingS, 0.0);
  truth.drogueSample = RecordedIndex(flight.drogueSample, spec.sampleCount);
  truth.mainSample = RecordedIndex(flight.mainSample, spec.sampleCount);
  truth.apogeeDetectSample = RecordedIndex(flight.apogeeDetectSample, spec.sampleCount);
  truth.landingSample = RecordedIndex(flight.landingSample, spec.sampleCount);
  return truth;
}

} // namespace

FlightTruth GenerateFlight(const FlightSpec& spec, RocketDB& db) {
  ValidateRecording(spec);
  ValidateFlight(spec);
  const MotorBurn motor(spec.thrustCurve.empty() ? BuiltInHMotor() : spec.thrustCurve);
  const BaroSensor sensor = SensorForFileVersion(spec.fileVersion);
  const double padBaroCounts =
      BaroReadingForPressure(sensor, PressureAtAltitudeKpa(spec.padPressureKpa, 0));
  Require(padBaroCounts >= 0 && padBaroCounts <= 1023,
          fmt::format("the barometric sensor of a version-{} flight cannot read {} kPa on the pad",
                      spec.fileVersion, spec.padPressureKpa));
  const SampledFlight flight = FlyFlight(spec, motor);

  db.Reset();
  WriteAltimeterConfiguration(spec, padBaroCounts, db);
  RecordSamples(spec, flight, sensor, db);
  WriteFlightInformation(spec, db);
  db.SourceVersion = spec.fileVersion;
  db.DataLoaded = 1;
  return MakeTruth(spec, motor, flight);
}

} // namespace kavro::sim
