#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro::cli {

// Where a flight comes from: a file and the format it is read as.
struct FlightSource {
  std::string path;
  std::string format = "auto"; // auto | kdf | csv-old | pre098 | tessik
  std::string cal;             // Tessik calibration file; "" for the one beside the flight
};

// The formats --format accepts.
const std::vector<std::string>& InputFormats();

// Adds --format and --cal to a command that reads a flight.
void AddFlightSourceOptions(CLI::App& command, FlightSource& source);

// Reads the file once, loads and interprets its flight as the desktop
// program does after Open, and puts it in the record in place of what it
// held (keeping what Reset keeps). A Tessik flight takes its calibration from
// source.cal or the .cal file beside it. A file that cannot be read gives an
// error "PATH: what is wrong"; a flight that cannot be interpreted loads with
// db.InterpretProblem set.
Status LoadFlight(const FlightSource& source, RocketDB& db);

} // namespace kavro::cli
