/*
 * Imports the headerless pre-0.98 data file. Six 32-bit floats at the start of the 32-byte head
 * give the pad readings, calibration, gain and period. Then 16384 samples of four floats each are
 * truncated to integers and appended channel by channel.
 */
#include <fmt/format.h>

#include "core/byte_reader.h"
#include "core/legacy_import.h"

namespace kavro {
namespace {

// Truncates toward zero; NaN and values a signed 32-bit integer cannot hold
// are taken as 0.
int32_t TruncatedSample(float value) {
  const double wide = value;
  // The test is done in double, because 2147483648.0f is an exact float and would overflow the
  // cast. NaN fails both comparisons and becomes 0. For example, -3.7 gives -3.
  if (!(wide > -2147483649.0 && wide < 2147483648.0))
    return 0;
  return static_cast<int32_t>(value);
}

} // namespace

ParseResult ImportPre098(std::span<const uint8_t> bytes, RocketDB& db) {
  db.Reset();
  // Longer images are accepted, and only the first kPre098FileSize bytes are read.
  if (bytes.size() < kPre098FileSize)
    return {fmt::format("a pre-0.98 data file holds {} bytes (a 32-byte head and {} samples of {} "
                        "bytes); this one has {}",
                        kPre098FileSize, kLegacySampleCount, kPre098SampleSize, bytes.size()),
            {}};
  const uint8_t* head = bytes.data();
  db.BaroPadCounts = LoadF32(head);
  db.OneGCounts = LoadF32(head + 4);
  db.MinusOneGCounts = LoadF32(head + 8);
  db.PlusOneGCounts = LoadF32(head + 12);
  db.AccGain = LoadF32(head + 16);
  // Bytes 24 to 31 of the head are not read.
  db.SamplePeriod = LoadF32(head + 20);
  for (auto& series : {&db.AccHi, &db.AccBaroLo, &db.BaroHi, &db.State})
    series->reserve(kLegacySampleCount);
  for (size_t i = 0; i < static_cast<size_t>(kLegacySampleCount); ++i) {
    const uint8_t* sample = head + kPre098HeadSize + i * kPre098SampleSize;
    // These files appended the middle byte before the barometric channel.
    db.AppendAccHi(TruncatedSample(LoadF32(sample)));
    db.AppendAccBaroLo(TruncatedSample(LoadF32(sample + 4)));
    db.AppendBaroHi(TruncatedSample(LoadF32(sample + 8)));
    db.AppendState(TruncatedSample(LoadF32(sample + 12)));
  }
  db.DataLoaded = 1;
  db.ImportedFrom = ImportFormat::Pre098;
  return {};
}

} // namespace kavro
