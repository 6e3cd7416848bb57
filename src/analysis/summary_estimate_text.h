#pragma once

#include <optional>
#include <string>

#include "analysis/flight_estimate.h"
#include "core/summary_text.h"
#include "core/units.h"

namespace kavro {

// One cell of the summary's best estimate column: the value with its one
// sigma, or a dash; when the value happened ("at 13.740 s"), where the
// estimate knows; the note gives that time with its sigma and the method,
// or why there is no value.
struct EstimateCell {
  std::string text;
  std::string time;
  std::string note;
  bool given = false;
};

// The best estimate beside the summary row whose value label is given;
// none for a row the estimate has no figure for (the deployment times).
// The summary shows the record's units; the report may ask for others.
std::optional<EstimateCell> EstimateCellFor(SummaryLabel valueLabel, const FlightEstimate& estimate,
                                            const DisplayUnits& units = kImperialUnits);

} // namespace kavro
