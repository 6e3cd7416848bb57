#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// The most points, the final zero included, that a strict engine-file loader
// takes.
inline constexpr int kRaspMaxPoints = 32;

// An engine file that today's simulators load: seven header fields (name,
// diameter and length in whole millimetres, delays, propellant and total mass
// in kg, maker), at most 31 thrust points at strictly increasing times above
// 0 with thrust above 0, one closing zero point at burn-out, and ";". The
// diameter is the rocket's, the length the rocket's (the record holds no motor
// dimensions), the total mass at least the propellant mass. A longer burn is
// averaged over 31 runs of samples; samples without positive thrust are left
// out. Refuses when the curve is not current, when the rocket diameter,
// length or propellant mass is not above 0, or when no sample has thrust.
Status FormatRaspEngineFile(const RocketDB& db, std::string& out);
Status WriteRaspEngineFile(const RocketDB& db, const std::string& path);

// Every rule of a strict engine-file loader that the text breaks, in file
// order, each naming the line; empty when a strict loader accepts it.
std::vector<std::string> CheckRaspEngineFile(std::string_view text);

} // namespace kavro
