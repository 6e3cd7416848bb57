// Imports arbitrary text as an old comma-separated flight, interprets what
// loads and checks that it always holds exactly 16384 samples.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/legacy_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kavro::RocketDB db;
  kavro::ParseResult result = kavro::ImportOldCsv(std::span(data, size), db);
  if (!result.ok())
    return 0;
  if (db.BaroHi.size() != kavro::kLegacySampleCount || db.AccHi.size() != db.State.size())
    std::abort();
  db.Interpret();
  return 0;
}
