#pragma once

#include <string>

#include "core/rocket_db.h"

namespace kavro {

// The human-readable summary of an interpreted flight that `kavro info`
// prints: one "label  value" line per fact.
std::string FlightSummary(const RocketDB& db, const std::string& fileName);

} // namespace kavro
