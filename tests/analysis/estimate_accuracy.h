#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/varied_flight.h"

namespace kavro::test {

// The figures the best estimate is held to, against the flight generator's
// truth, each with its target.
enum class Scored {
  ApogeeAltitude,
  TrueApogeeAltitude,
  ApogeeTime,
  MaxVelocity,
  DrogueDescentRate,
  MainDescentRate,
  BurnTime,
  TotalImpulse,
  LaunchTime,
};
inline constexpr size_t kScoredCount = 9;
inline constexpr std::array<Scored, kScoredCount> kAllScored = {
    Scored::ApogeeAltitude, Scored::TrueApogeeAltitude, Scored::ApogeeTime,
    Scored::MaxVelocity,    Scored::DrogueDescentRate,  Scored::MainDescentRate,
    Scored::BurnTime,       Scored::TotalImpulse,       Scored::LaunchTime};

const char* ScoredName(Scored figure);
// "%" for figures scored relative to the truth, "s" for times.
const char* ScoredUnit(Scored figure);

struct ScoredError {
  bool applies = false;           // the recording holds what the figure needs
  std::optional<double> estimate; // error of the estimate (% or s), empty if it gave none
  std::optional<double> exact;    // error of the exact method, likewise
  double target = 0;              // largest error allowed, same unit
  double sigma = 0;               // the estimate's own one-sigma, same unit
  std::string missingReason;      // why the estimate gave none
};

struct FlightScore {
  std::array<ScoredError, kScoredCount> errors;
  const ScoredError& operator[](Scored figure) const { return errors[static_cast<size_t>(figure)]; }
};

// Generates the varied flight of the kind and seed at the rate and file
// version, interprets it, runs the exact motor analysis and the estimate,
// and scores both against the truth.
FlightScore ScoreFlight(uint64_t seed, int sampleRate, int fileVersion,
                        sim::FlightKind kind = sim::FlightKind::Classic);

// The file version a sweep flies for a seed: 1 to 3 in turn, except that a
// version-1 barometer cannot read the thin air a transonic flight reaches.
int SweepFileVersion(uint64_t seed, sim::FlightKind kind);

} // namespace kavro::test
