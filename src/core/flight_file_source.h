#pragma once

#include <string>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// A flight file as a batch job names it: the path, the format it is read as
// and, for a Tessik flight, its calibration file.
struct FlightFileRequest {
  std::string path;
  std::string format = "auto"; // auto | kdf | csv-old | pre098 | tessik
  std::string cal;             // Tessik calibration file; "" for the one beside the flight
};

// Reads the file once, loads and interprets its flight as the desktop
// program does after Open, and puts it in the record in place of what it
// held (keeping what Reset keeps). A Tessik flight takes its calibration from
// request.cal or the .cal file beside it. A file that cannot be read gives an
// error "PATH: what is wrong"; a flight that cannot be interpreted loads with
// db.InterpretProblem set. Remarks for the user (the calibration loaded,
// import warnings) are appended to remarks, one line each.
Status LoadFlightFile(const FlightFileRequest& request, RocketDB& db,
                      std::vector<std::string>& remarks);

} // namespace kavro
