#pragma once

#include <string>

#include "analysis/flight_estimate.h"
#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// The flight as a rocket simulator writes its flight data, so that the two
// files overlay in a plotting program: "#" comment lines, then a comment
// header naming each column with its SI unit in parentheses, then one line
// per sample, comma-separated. Columns: time from launch (s), the best
// estimate's altitude (m) and vertical velocity (m/s), the vertical
// acceleration (m/s²) and the raw barometric altitude (m). The first four
// have the simulator's names and order, so a script written for its files
// reads ours unchanged.
//
// Lines start at the launch sample: the sample nearest the estimated
// launch time is time 0, and the pad before it is left out, as a simulation
// has no pad time. A flight the estimate finds no launch in starts at its
// first sample (mission elapsed time 0) and carries the exact reading's
// altitude and velocity instead, which a comment line says. Estimated
// events (launch, burn-out, apogee, landing) are "# Event NAME occurred at
// t=T seconds" lines before the first sample at or after them.
std::string FormatSimulationCsv(const RocketDB& db, const FlightEstimate& estimate);

// Writes FormatSimulationCsv whole or not at all.
Status WriteSimulationCsv(const RocketDB& db, const FlightEstimate& estimate,
                          const std::string& path);

// The header line, without its "# ".
inline constexpr const char* kSimulationCsvColumns =
    "Time (s),Altitude (m),Vertical velocity (m/s),Vertical acceleration (m/s\xC2\xB2),"
    "Barometric altitude (m)";

} // namespace kavro
