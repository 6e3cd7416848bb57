// Imports arbitrary pre-0.98 data files and interprets what loads. A whole
// file is 256 KB, so an input whose first byte is odd is tiled to a whole
// file's size: small seeds then reach the samples and the interpretation.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/legacy_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (size > 1 && (data[0] & 1)) {
    file.assign(data + 1, data + size);
    while (file.size() < kavro::kPre098FileSize)
      file.insert(file.end(), data + 1, data + size);
  }
  kavro::RocketDB db;
  kavro::ParseResult result = kavro::ImportPre098(file, db);
  if (result.ok() != (file.size() >= kavro::kPre098FileSize))
    std::abort();
  if (result.ok())
    db.Interpret();
  return 0;
}
