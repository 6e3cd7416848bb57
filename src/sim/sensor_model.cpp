/*
 * Maps pressure to standard-atmosphere pressure altitude and back, and turns a pressure into a
 * barometric sensor's raw counts by inverting its transfer function. PressureAtAltitudeKpa adds
 * the height to the pad's pressure altitude before inverting, so a height of 0 gives back the pad
 * pressure.
 */
#include "sim/sensor_model.h"

#include <cmath>

namespace kavro::sim {
namespace {

constexpr double kSeaLevelKpa = 101.325;
constexpr double kAltitudeExponent = 0.190284;
constexpr double kAltitudeScaleFt = 145366.45;
constexpr double kVoltsPerCount = 5.0 / 1024.0;

} // namespace

double PressureAltitudeFt(double kpa) {
  return (1.0 - std::pow(kpa / kSeaLevelKpa, kAltitudeExponent)) * kAltitudeScaleFt;
}

double PressureAtAltitudeKpa(double padKpa, double altitudeFt) {
  const double pressureAltitudeFt = PressureAltitudeFt(padKpa) + altitudeFt;
  return kSeaLevelKpa *
         std::pow(1.0 - pressureAltitudeFt / kAltitudeScaleFt, 1.0 / kAltitudeExponent);
}

double BaroReadingForPressure(BaroSensor sensor, double kpa) {
  if (sensor == BaroSensor::A) {
    // P = (0.2 V + 0.095) / 0.009 with V = counts x 5/1024 / 2.66 + 2.5.
    const double volts = (kpa * 0.009 - 0.095) / 0.2;
    // Sensor A's reading is centred on 2.5 V, so pressures below that voltage give negative
    // counts.
    return (volts - 2.5) * 2.66 / kVoltsPerCount;
  }
  // P = (0.2 V + 0.152) / 0.01059 with V = counts x 5/1024.
  const double volts = (kpa * 0.01059 - 0.152) / 0.2;
  return volts / kVoltsPerCount;
}

} // namespace kavro::sim
