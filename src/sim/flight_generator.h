#pragma once

#include "core/rocket_db.h"
#include "sim/flight_plan.h"

namespace kavro::sim {

// Throws std::invalid_argument, saying what is wrong, for a FlightPlan that
// cannot be flown or recorded.
void CheckFlightPlan(const FlightPlan& plan);

// Fills the record (after Reset) with a flight as the altimeter would record
// it and as a file of plan.fileVersion would hold it; the record is left
// loaded but not interpreted. Deterministic for a seed. Throws
// std::invalid_argument, saying what is wrong, for a FlightPlan that cannot be
// flown or recorded.
FlightTruth GenerateFlight(const FlightPlan& plan, RocketDB& db);

} // namespace kavro::sim
