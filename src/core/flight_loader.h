#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/flight_formats.h"
#include "core/rocket_db.h"
#include "core/tessik_calibration.h"

namespace kavro {

// What a load takes besides the bytes.
struct LoadCalibration {
  // The Tessik calibration table (read once, serves every later Tessik
  // flight); may be null: a Tessik flight then loads with the table's
  // initial values.
  TessikCalTable* tessik = nullptr;
  // The record held now: the new record starts with what Reset keeps of it
  // (OnPadIsZeroG, ZeroGCounts, TessikCalLoaded), exactly as if the held
  // record had been Reset and refilled. May be null.
  const RocketDB* held = nullptr;
};

struct FlightLoad {
  std::unique_ptr<RocketDB> record;         // the interpreted flight; null when refused
  FlightFormat format = FlightFormat::Auto; // the format it was read as (after detection)
  std::string error;                        // why it was refused (one line a person can act on)
  std::vector<std::string> warnings;        // remarks on a flight that did load ("line 12: ...")
  bool ok() const { return record != nullptr; }
};

// Parses the bytes once into a new record with the format's parser
// (flight_formats.h) and interprets it; the held record is never touched, so
// a refused file leaves the flight held before as it was. Auto detects the
// format first.
FlightLoad LoadFlight(std::span<const uint8_t> bytes, FlightFormat format,
                      const LoadCalibration& calibration, std::string_view fileName = {});

} // namespace kavro
