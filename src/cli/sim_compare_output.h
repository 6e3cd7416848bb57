#pragma once

#include <string>

#include "analysis/simulation_compare.h"
#include "cli/flight_json.h"

namespace kavro::cli {

// "Simulation", "Flight", "Phases" and "Drag" as JSON: feet, ft/s and
// seconds after lift-off; a figure that is missing stands under "Missing"
// with its reason.
FloatJson SimulationComparisonJson(const SimulationComparison& comparison);

// The same as lines of text: the figures side by side with their
// difference, the phases, the drag scale.
std::string SimulationComparisonText(const SimulationComparison& comparison);

} // namespace kavro::cli
