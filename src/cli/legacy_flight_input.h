#pragma once

#include <string>

#include "cli/flight_input.h"

namespace kavro::cli {

// The format a flight file is read as: the one asked for, or for "auto" the
// one its content shows (the flight data file magic, the exact size of a
// Tessik or pre-0.98 file, a "pad,1G" first line), else its extension.
std::string ResolveFlightFormat(const FlightSource& source);

// Imports an old comma-separated, pre-0.98 or Tessik flight (with its
// calibration from source.cal, or else the .cal file beside it) and
// interprets it as the desktop program does. A bad line of a CSV file is
// reported on stderr with its number; the flight still loads.
Status LoadLegacyFlight(const FlightSource& source, const std::string& format, RocketDB& db);

} // namespace kavro::cli
