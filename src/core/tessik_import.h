#pragma once

#include <cstddef>
#include <span>

#include "core/parse_result.h"
#include "core/rocket_db.h"
#include "core/status.h"
#include "core/tessik_calibration.h"
#include "core/tessik_image.h"

namespace kavro {

// First half of the Tessik flight import: Reset, then keep the first 8196
// bytes of the file as its image and mark the record loaded. A shorter file
// fails with the byte-count message and leaves the record empty; the
// altimeter's image ends there, so anything after it is not read.
Status LoadTessikImage(std::span<const uint8_t> bytes, RocketDB& db);

// Whether the calibration import must run before the flight can be
// completed: no Tessik calibration has been read yet.
inline bool NeedsTessikCalibration(const RocketDB& db) {
  return db.TessikCalLoaded == 0;
}

// Second half, once a calibration is at hand: settles the pressure sensor,
// sets the record's calibration from the image and the table, appends the
// 4080 samples and runs InterpretTessik.
void CompleteTessikImport(RocketDB& db, TessikCalTable& table);

// Both halves, for callers that already hold the calibration (the
// command-line tool, tests); a missing calibration leaves the table's
// initial values in use.
ParseResult ImportTessikFlight(std::span<const uint8_t> bytes, RocketDB& db, TessikCalTable& table);

// The Tessik's own interpretation of the image in db.TessikImage: velocity
// from the accelerometer, inertial altitude by Simpson steps, barometric
// altitude by its pressure model, events from the times it recorded.
// Expects the derived series empty; a calibration without an accelerometer
// gain leaves them empty with db.InterpretProblem saying why.
void InterpretTessik(RocketDB& db, const TessikCalTable& table);

} // namespace kavro
