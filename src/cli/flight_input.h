#pragma once

#include <string>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro::cli {

// Where a flight comes from: a file and the format it is read as.
struct FlightSource {
  std::string path;
  std::string format = "auto"; // auto | kdf
};

// The formats --format accepts.
const std::vector<std::string>& InputFormats();

// Loads the flight into the record (Reset first) and interprets it, as the
// desktop program does after Open. A file that cannot be read gives an error
// "PATH: what is wrong"; a flight that cannot be interpreted loads with
// db.InterpretProblem set.
Status LoadFlight(const FlightSource& source, RocketDB& db);

} // namespace kavro::cli
