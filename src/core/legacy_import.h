#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/parse_result.h"
#include "core/rocket_db.h"

namespace kavro {

// Every older format holds this many samples.
inline constexpr int kLegacySampleCount = 16384;
// The pre-0.98 file: two 16-byte blocks, then 16 bytes per sample.
inline constexpr size_t kPre098HeadSize = 32;
inline constexpr size_t kPre098SampleSize = 16;
inline constexpr size_t kPre098FileSize =
    kPre098HeadSize + kPre098SampleSize * static_cast<size_t>(kLegacySampleCount);

// The comma-separated export of an earlier version: a line "pad,1G" in
// decimal, then sample lines "AccHi,AccBaroLo,BaroHi,State" in hexadecimal.
// Exactly 16384 samples enter the record; when the file ends early, or a
// line does not parse, the last good values are repeated to the end and a
// bad line is named in the warning. A first line that does not parse is
// refused. The caller runs Interpret.
ParseResult ImportOldCsv(std::span<const uint8_t> bytes, RocketDB& db);

// The headerless data file of versions before 0.98. A file shorter than
// the head and 16384 samples is refused and leaves the record empty. Sample
// floats are truncated toward zero; NaN and values outside 32 bits become
// 0. The caller runs Interpret.
ParseResult ImportPre098(std::span<const uint8_t> bytes, RocketDB& db);

} // namespace kavro
