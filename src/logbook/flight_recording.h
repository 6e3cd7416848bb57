#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/flight_loader.h"
#include "core/rocket_db.h"
#include "core/status.h"
#include "logbook/logbook.h"

namespace kavro::logbook {

// Records a flight the program already holds, read from (or written to)
// the file at path whose bytes are given: a known content only gains the
// path, a new one is described from the record. path may be "" for a
// downloaded flight not saved yet (bytes are then the flight as it would be
// saved).
Status RecordHeldFlight(Logbook& logbook, const RocketDB& db, FlightFormat format,
                        std::span<const uint8_t> bytes, const std::string& path, Arrival arrival);

// How recording a file on disk went.
enum class FileOutcome { Added, Known, Skipped };

// Reads the file at path in the format its content and name tell, as Open
// and the imports would (a Tessik flight with the .cal file beside it),
// and records it. A file that cannot be read is Skipped with the reason in
// reason; a failure of the logbook itself comes back as the Status.
Status RecordFlightFile(Logbook& logbook, const std::string& path, Arrival arrival,
                        FileOutcome& outcome, std::string& reason);

} // namespace kavro::logbook
