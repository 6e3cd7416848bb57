// Feeds arbitrary text to the Tessik calibration reader and settles the
// pressure sensor from whatever it read.
#include <cstdint>
#include <string_view>

#include "core/tessik_calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kavro::TessikCalTable table;
  table.ReadCalText(std::string_view(reinterpret_cast<const char*>(data), size));
  table.SettlePressureSensor();
  kavro::TessikBaroAltitude(table, 100, 200);
  return 0;
}
