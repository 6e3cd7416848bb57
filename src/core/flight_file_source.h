#pragma once

#include <cstdint>
#include <span>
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

// The same for the bytes already read from request.path, keeping the
// flight's warnings apart (as the loader gives them, without the path).
Status LoadFlightBytes(const FlightFileRequest& request, std::span<const uint8_t> bytes,
                       RocketDB& db, std::vector<std::string>& remarks,
                       std::vector<std::string>& warnings);

} // namespace kavro
