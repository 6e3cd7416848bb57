#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rocket_db.h"

namespace kavro {

// An imported flight is saved as a version-2 flight data file: that version
// takes the pad reading, the 1 G reading, the +-1 G readings (and so the
// gain) and the sample rate from the configuration image, which an import
// fills for the purpose, and reads barometric counts with the same sensor
// formula an import is interpreted with. Version 3 would take the pad
// reading and 1 G from the first samples instead, and version 1 would switch
// the sensor formula and keep only 10-bit samples.
inline constexpr int32_t kImportedFlightKdfVersion = 2;

// The hardware type a saved Tessik flight carries, so that the flight, opened
// again, says that its barometric model is not the Tessik's.
inline constexpr int32_t kTessikHardwareType = 0x54;

// Whether the record holds an imported flight that has not been saved yet.
inline bool IsUnsavedImport(const RocketDB& db) {
  return db.SourceVersion == 0 && db.ImportedFrom != ImportFormat::None;
}

// Writes the record's calibration into its configuration image in the
// version-2 layout (and marks a Tessik flight's hardware type). Returns what
// the image cannot hold exactly, one clause per value (none when all fit).
std::vector<std::string> StoreImportCalibration(RocketDB& db);

// What the interpretation cannot do for a flight that came from a Tessik
// altimeter; "" for any other flight.
std::string TessikFlightNotice(const RocketDB& db);

} // namespace kavro
