#include "core/sample_record.h"

namespace kavro {

SampleRecord DecodeSampleRecord(std::span<const uint8_t, kSampleRecordSize> bytes) {
  const uint8_t middle = bytes[1];
  return {bytes[0] * 4 + ((middle & 0xC0) >> 6), bytes[2] * 4 + ((middle & 0x0C) >> 2), middle,
          bytes[3]};
}

void AppendSampleRecord(RocketDB& db, const SampleRecord& sample) {
  db.AppendAccHi(sample.AccHi);
  db.AppendBaroHi(sample.BaroHi);
  db.AppendAccBaroLo(sample.AccBaroLo);
  db.AppendState(sample.State);
}

} // namespace kavro
