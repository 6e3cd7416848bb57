#pragma once

#include <array>
#include <cstdint>

#include "sim/flight_generator.h"

namespace kavro::sim {

// Kinds of flight that an accuracy sweep must hold up on, each a family of
// its own. Classic is the family the sweeps began with: 30 to 60 samples on
// the pad and the built-in motor scaled. Every other kind flies through the
// air of a launch-day temperature from -10 to +40 C, starts the recording
// anywhere from ignition to 60 samples before it, and puts a pressure spike
// on the barometer at each ejection charge, besides what names it.
enum class FlightKind {
  Classic,
  ShortPad,    // 0 to 3 samples on the pad, or a motor lit before the first sample
  Regressive,  // thrust highest at ignition, falling to burn-out
  Progressive, // thrust rising to burn-out
  Sustainer,   // a short boost, then a long low burn
  Punchy,      // a short, hard burn
  Clipped,     // the accelerometer saturates at its top count during the burn
  Transonic,   // faster than Mach 0.9: the barometer dips near Mach 1
  HotAndCold,  // launch days at the ends of the temperature range
};
inline constexpr std::array<FlightKind, 9> kAllFlightKinds = {
    FlightKind::Classic,     FlightKind::ShortPad,  FlightKind::Regressive,
    FlightKind::Progressive, FlightKind::Sustainer, FlightKind::Punchy,
    FlightKind::Clipped,     FlightKind::Transonic, FlightKind::HotAndCold};

const char* FlightKindName(FlightKind kind);

// A family of flights around the default plan for accuracy sweeps. Each seed
// gives another rocket, motor, recovery and moment of ignition (between two
// samples, as on a real pad) besides other sensor noise, so that a sweep
// over seeds measures more than one trajectory. Deterministic for a seed on
// every machine.
FlightPlan VariedFlightPlan(uint64_t seed, int sampleRate, int fileVersion,
                            FlightKind kind = FlightKind::Classic);

} // namespace kavro::sim
