#pragma once

#include <cstdint>

#include "sim/flight_generator.h"

namespace kavro::sim {

// A family of flights around the default plan for accuracy sweeps. Each seed
// gives another rocket, motor, recovery and moment of ignition (between two
// samples, as on a real pad) besides other sensor noise, so that a sweep
// over seeds measures more than one trajectory. Deterministic for a seed on
// every machine; the sensors keep the default noise and calibration.
FlightPlan VariedFlightPlan(uint64_t seed, int sampleRate, int fileVersion);

} // namespace kavro::sim
