#pragma once

#include <cstdint>

namespace kavro {

// A barometric reading of the live sensor stream and what it means; each
// value is rounded to single precision as the sensor window shows it.
struct BaroReading {
  uint32_t raw = 0;
  float volts = 0;
  float pressureKpa = 0;
  float pressurePsi = 0;
  double altitudeFeet = 0; // ISA pressure altitude
};

BaroReading ConvertBaroCounts(uint32_t counts);

} // namespace kavro
