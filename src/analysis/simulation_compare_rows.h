#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/estimate_texts.h"
#include "analysis/simulation_compare.h"

namespace kavro {

// The comparison as a table a person reads: the figures side by side
// (label, simulation, flight, simulation minus flight), then a row for each
// phase (label, its span, the altitude's rms and largest difference, the
// velocity's), then the drag scale. A missing value is "-", a missing phase
// or drag scale gives its reason in the second cell.
using ComparisonRow = std::array<std::string, 4>;
// The drag scale's sigma follows plusMinus: the sign in the windows and the
// report, plain ASCII on a terminal.
std::vector<ComparisonRow> SimulationComparisonRows(const SimulationComparison& comparison,
                                                    const char* plusMinus = kAsciiPlusMinus);

// The rows' headings: "", "Simulation", "Flight", "Difference".
ComparisonRow SimulationComparisonHeadings();

} // namespace kavro
