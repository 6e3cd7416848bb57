#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/parse_result.h"
#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Parses a .kdf image into the record (Reset first). Never reads past the end
// of the bytes and never allocates from a count that the bytes cannot hold;
// a file that ends early leaves the record empty, and the error says why in
// one line ("truncated: 8 × 16384 sample bytes announced, 4000 present").
// accepted (may be null) receives the documented result of LoadFile: true
// when the magic matched and the file was read to its end (an unknown
// version is also true, with an error and the record left empty).
ParseResult ParseKdf(std::span<const uint8_t> bytes, RocketDB& db, bool* accepted = nullptr);

// Reads and parses a file; errors are prefixed with the path.
ParseResult LoadKdfFile(const std::string& path, RocketDB& db, bool* accepted = nullptr);

// The version SaveFile writes for the record: 1 and 2 stay, an imported
// flight not yet saved is 2 (imported_flight_kdf.h), anything else is 3.
int32_t KdfVersionFor(const RocketDB& db);

// The bytes of the record as a .kdf file of the given version (1, 2 or 3;
// any other value writes 3). Samples are written as received, so saving after
// Interpret loses nothing.
std::vector<uint8_t> SerializeKdf(const RocketDB& db, int32_t version);

// Writes the record atomically in KdfVersionFor(db); on success sets
// SourceVersion to the version written and stores it in *version. For an
// imported flight, *notCarried receives what the file cannot hold exactly
// (StoreImportCalibration), so that the flight reopens differently.
Status SaveKdfFile(const std::string& path, RocketDB& db, int32_t* version = nullptr,
                   std::vector<std::string>* notCarried = nullptr);

} // namespace kavro
