#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/rocket_db.h"

namespace kavro {

// The altimeter packs each sample into four bytes, both when it sends a
// flight and in a version-1 flight data file: b0 the accelerometer's high 8
// bits, b1 the middle byte (the two low bits of both 10-bit channels and the
// deployment flags), b2 the barometer's high 8 bits, b3 the state.
inline constexpr size_t kSampleRecordSize = 4;

// One sample as the four raw series hold it.
struct SampleRecord {
  int32_t AccHi = 0;
  int32_t BaroHi = 0;
  int32_t AccBaroLo = 0;
  int32_t State = 0;
};

SampleRecord DecodeSampleRecord(std::span<const uint8_t, kSampleRecordSize> bytes);

// Appends the sample in the order a download fills the record: AccHi,
// BaroHi, AccBaroLo, State.
void AppendSampleRecord(RocketDB& db, const SampleRecord& sample);

} // namespace kavro
