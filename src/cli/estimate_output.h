#pragma once

#include <string>

#include "analysis/flight_estimate.h"
#include "cli/flight_json.h"

namespace kavro::cli {

// Adds "Estimate" (the figures given), "EstimateUncertainty" (their one
// sigma, same keys) and "EstimateMissing" (each absent figure with the
// reason) to a flight's JSON.
void AddEstimateJson(FloatJson& flight, const FlightEstimate& estimate);

} // namespace kavro::cli
