#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/count_table.h"
#include "core/interpretation.h"
#include "core/interpretation_steps.h"

namespace kavro {
namespace {

constexpr double kAdcVolts = 5.0;
constexpr double kAdcSteps = 1024;
// Sensor A sits behind an amplifier of gain 2.66 and an offset of 2.5 V.
constexpr double kSensorAInverseGain = 0.37593984962406013;
constexpr double kSensorAOffsetVolts = 2.5;
constexpr double kSensorAInverseSlope = 111.11111111111111;
constexpr double kSensorBInverseSlope = 94.42870632672332;
constexpr double kInverseSeaLevelKpa = 0.009869232667160128;
constexpr double kAtmosphereExponent = 0.190284;
constexpr double kAtmosphereFeet = 145366.45;
constexpr double kSmoothingKeep = 0.98;
constexpr double kSmoothingTake = 0.02;

double AltitudeFeet(BaroSensor sensor, double reading) {
  return PressureAltitudeFeet(BaroPressureKpa(sensor, reading));
}

// A count's altitude by one sensor's formula, worked out once per flight.
struct SensorAltitude {
  BaroSensor sensor;
  double operator()(double reading) const { return AltitudeFeet(sensor, reading); }
};
using AltitudeTable = CountTable<SensorAltitude>;

// The altimeter reports the previous sample's barometric reading with each
// sample, so the series is delayed by one.
void FillBaroSeries(RocketDB& db) {
  const IntSeries& baroHi = db.BaroHi;
  if (baroHi.size() < 2)
    return;
  db.BaroSeries.reserve(db.BaroSeries.size() + baroHi.size() - 1);
  db.BaroSeries.push_back(static_cast<float>(baroHi[0]));
  for (size_t k = 1; k + 1 < baroHi.size(); ++k)
    db.BaroSeries.push_back(static_cast<float>(baroHi[k - 1]));
}

// The altitude the flight's barometric altitudes are measured from: the pad
// reading's, or when that gives no pressure (a corrupted first sample of a
// download) the first sample's that does; NaN when none does.
double PadAltitudeFeet(const RocketDB& db, AltitudeTable& altitudeFeet) {
  const double pad = altitudeFeet(db.BaroPadCounts);
  if (std::isfinite(pad))
    return pad;
  for (float reading : db.BaroSeries)
    if (const double feet = altitudeFeet(reading); std::isfinite(feet))
      return feet;
  return pad;
}

} // namespace

BaroSensor BaroSensorFor(const RocketDB& db) {
  return db.SourceVersion == 1 || db.HardwareType == 1 ? BaroSensor::A : BaroSensor::B;
}

float BaroPressureKpa(BaroSensor sensor, double reading) {
  if (sensor == BaroSensor::A) {
    const float volts = static_cast<float>(reading / kAdcSteps * kAdcVolts * kSensorAInverseGain +
                                           kSensorAOffsetVolts);
    return static_cast<float>((0.2 * volts + 0.095) * kSensorAInverseSlope);
  }
  const float volts = static_cast<float>(reading / kAdcSteps * kAdcVolts);
  return static_cast<float>((0.2 * volts + 0.152) * kSensorBInverseSlope);
}

double PressureAltitudeFeet(double kpa) {
  return (1 - std::pow(kpa * kInverseSeaLevelKpa, kAtmosphereExponent)) * kAtmosphereFeet;
}

void DeriveBarometric(RocketDB& db) {
  FillBaroSeries(db);
  const BaroSensor sensor = BaroSensorFor(db);
  AltitudeTable altitudeFeet(SensorAltitude{sensor});
  const double period = db.SamplePeriod;
  const double padAltitude = PadAltitudeFeet(db, altitudeFeet);
  db.BaroAltitude.reserve(db.BaroAltitude.size() + db.BaroSeries.size());
  db.BaroAltitudeSmoothed.reserve(db.BaroAltitudeSmoothed.size() + db.BaroSeries.size());
  double smoothed = 0;
  float previous = 0;
  for (size_t i = 0; i < db.BaroSeries.size(); ++i) {
    float a = static_cast<float>(altitudeFeet(db.BaroSeries[i]) - padAltitude);
    // A reading outside the sensor's range (one corrupted sample) has no
    // altitude; it holds the one before so that the smoothing and every
    // event after it stay sound.
    if (!std::isfinite(a)) {
      a = previous;
      ++db.HeldBaroSamples;
    }
    // Pressure above the pad's reads as the pad, never below it.
    if (a < 0)
      a = 0;
    previous = a;
    db.BaroAltitude.push_back(a);
    if (a > db.MaxBaroAltitude) {
      db.MaxBaroAltitude = a;
      db.MaxBaroAltitudeTime = static_cast<float>(static_cast<double>(i) * period);
    }
    smoothed = kSmoothingKeep * smoothed + kSmoothingTake * a;
    db.BaroAltitudeSmoothed.push_back(static_cast<float>(smoothed));
  }
  if (db.BaroUnavailable.empty() && !db.BaroSeries.empty() &&
      db.HeldBaroSamples == static_cast<int32_t>(db.BaroSeries.size()))
    db.BaroUnavailable = "no barometer reading gives a pressure";
}

std::string BarometricNote(const RocketDB& db) {
  if (!db.BaroUnavailable.empty())
    return "The barometric altitudes are unavailable: " + db.BaroUnavailable;
  if (db.HeldBaroSamples == 1)
    return "1 barometer sample gave no altitude and holds the altitude of the sample before it";
  if (db.HeldBaroSamples > 1)
    return fmt::format("{} barometer samples gave no altitude; each holds the altitude of the "
                       "sample before it",
                       db.HeldBaroSamples);
  return "";
}

} // namespace kavro
