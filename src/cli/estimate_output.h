#pragma once

#include <string>

#include "analysis/flight_estimate.h"
#include "cli/flight_json.h"

namespace kavro::cli {

// The "Best estimate" block that `kavro info --estimate` prints after the
// summary, in the summary's "label  value" layout.
std::string EstimateSummary(const FlightEstimate& estimate);

// Adds "Estimate" (the figures given), "EstimateUncertainty" (their one
// sigma, same keys) and "EstimateMissing" (each absent figure with the
// reason) to a flight's JSON.
void AddEstimateJson(FloatJson& flight, const FlightEstimate& estimate);

} // namespace kavro::cli
