#pragma once

#include <string>
#include <vector>

#include "cli/flight_json.h"
#include "logbook/logbook.h"

namespace kavro::cli {

// The logbook's flights as `kavro log list` prints them: one line each under
// a heading, or a JSON array that uses the flight record's field names where
// the record has the figure (null where the flight does not give it).
std::string FlightTable(const std::vector<logbook::LoggedFlight>& flights);
FloatJson FlightListJson(const std::vector<logbook::LoggedFlight>& flights);

// Everything the logbook holds of one flight, ending in the summary and the
// best estimate exactly as `kavro info --estimate` prints them.
std::string FlightDetails(const logbook::LoggedFlight& flight);

} // namespace kavro::cli
