// Imports and interprets arbitrary Tessik flight images. An input of at
// least 8196 bytes is a .dat image followed by the text of its .cal file, so
// odd calibrations reach the interpretation too; a shorter one is a file of
// the wrong size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/kdf_file.h"
#include "core/tessik_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kavro::TessikCalTable table;
  const size_t datSize = size >= kavro::kTessikFileSize ? kavro::kTessikFileSize : size;
  table.ReadCalText(
      std::string_view(reinterpret_cast<const char*>(data + datSize), size - datSize));
  kavro::RocketDB db;
  kavro::ParseResult status = kavro::ImportTessikFlight(std::span(data, datSize), db, table);
  if (status.ok() != (datSize == kavro::kTessikFileSize))
    std::abort();
  if (!status.ok())
    return 0;
  if (db.Acceleration.size() != db.BaroAltitude.size())
    std::abort();
  // Saved and reopened, the flight must interpret without trouble.
  std::vector<uint8_t> saved = kavro::SerializeKdf(db, kavro::KdfVersionFor(db));
  kavro::RocketDB again;
  if (!kavro::ParseKdf(saved, again).error.empty())
    std::abort();
  again.Interpret();
  return 0;
}
