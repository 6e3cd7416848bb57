// Feeds arbitrary bytes to the flight data file reader, interprets whatever
// loads, and checks that a loaded flight saves and reloads to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/kdf_file.h"
#include "core/rocket_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kavro::RocketDB db;
  kavro::ParseResult result = kavro::ParseKdf(std::span<const uint8_t>(data, size), db);
  if (!result.ok() || !db.DataLoaded)
    return 0;
  db.Interpret();
  std::vector<uint8_t> saved = kavro::SerializeKdf(db, kavro::KdfVersionFor(db));
  kavro::RocketDB again;
  if (!kavro::ParseKdf(saved, again).error.empty())
    std::abort();
  if (kavro::SerializeKdf(again, kavro::KdfVersionFor(again)) != saved)
    std::abort();
  return 0;
}
