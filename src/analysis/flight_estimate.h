#pragma once

#include "analysis/estimate_types.h"
#include "core/rocket_db.h"

namespace kavro {

// Estimates the flight from the raw samples and calibration of an
// interpreted record. Pure and deterministic; never throws for any record.
FlightEstimate EstimateFlight(const RocketDB& db);

} // namespace kavro
