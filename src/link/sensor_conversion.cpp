/*
 * Turns a raw barometric count into volts, pressure and pressure altitude, the inverse of the
 * counts formula in BaroCountsForAltitude. Each stage is computed in long double and stored as
 * float before the next uses it.
 */
#include "link/sensor_conversion.h"

#include <cmath>

namespace kavro {

BaroReading ConvertBaroCounts(uint32_t counts) {
  BaroReading r;
  r.raw = counts;
  // Products in extended precision, each named value rounded to a float.
  const float raw = static_cast<float>(counts);
  // 943 counts give 943 × 5 / 1024 = 4.6045 V.
  r.volts = static_cast<float>(static_cast<long double>(raw) * 0.0009765625L * 5.0L);
  r.pressureKpa = static_cast<float>(94.42870632672332L * (0.2L * r.volts + 0.152L));
  r.pressurePsi = static_cast<float>(static_cast<long double>(r.pressureKpa) * 0.145037738L);
  r.altitudeFeet = static_cast<double>(
      (1.0L -
       std::pow(static_cast<long double>(r.pressureKpa) * 0.009869232667160128L, 0.190284L)) *
      145366.45L);
  return r;
}

} // namespace kavro
