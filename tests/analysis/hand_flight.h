#pragma once

#include <vector>

#include "core/rocket_db.h"

namespace kavro::test {

// One sample of a hand-made flight: raw accelerometer counts, speed (ft/s),
// barometric altitude (ft) and acceleration (ft/s/s).
struct HandSample {
  int accHi;
  float velocity;
  float altitudeFt = 0;
  float acceleration = -32.17f;
};

// A loaded, interpreted-looking record with the given samples and events,
// 100 counts for 1 G, 10 counts per G, 0.01 s per sample, a 2 kg rocket with
// 0.2 kg of propellant, 2 in diameter, 59 F and 30 inHg.
void FillHandFlight(RocketDB& db, const std::vector<HandSample>& samples, int meco, int apogee);

} // namespace kavro::test
