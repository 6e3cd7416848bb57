#pragma once

#include <string>

#include "analysis/flight_estimate.h"

namespace kavro {

// The "Best estimate" block that `kavro info --estimate` prints after the
// summary, in the summary's "label  value" layout.
std::string EstimateSummary(const FlightEstimate& estimate);

} // namespace kavro
