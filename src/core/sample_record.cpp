#include "core/sample_record.h"

namespace kavro {

SampleRecord DecodeSampleRecord(std::span<const uint8_t, kSampleRecordSize> bytes) {
  const uint8_t middle = bytes[1];
  return {bytes[0] * 4 + ((middle & 0xC0) >> 6), bytes[2] * 4 + ((middle & 0x0C) >> 2), middle,
          bytes[3]};
}

void AppendSampleRecord(RocketDB& db, const SampleRecord& sample) {
  // AppendAccHi marks the raw data as changed for the whole record; the
  // other three grow with it without marking it again (a flight file's
  // records are a large part of its loading time).
  db.AppendAccHi(sample.AccHi);
  db.BaroHi.push_back(sample.BaroHi);
  db.AccBaroLo.push_back(sample.AccBaroLo);
  db.State.push_back(sample.State);
}

} // namespace kavro
