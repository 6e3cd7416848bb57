#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace kavro {

// The largest file ReadWholeFile takes: far above any flight, calibration or
// firmware file (the largest, an old CSV or pre-0.98 flight, is well under
// 1 MiB), and small enough that a wrong path cannot exhaust memory.
inline constexpr size_t kMaxReadFileBytes = size_t{64} << 20;

// Reads a whole regular file. Fails with "PATH: reason" for a missing file,
// a directory, a device or pipe, a file larger than kMaxReadFileBytes or a
// read error; never throws.
Status ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// Whether a file can be written at path now (its folder exists and takes a
// new file: tried with a temporary file, removed at once), so that a long
// job can refuse before it starts. Fails with "PATH: reason".
Status CheckWritable(const std::string& path);

// Writes bytes to a temporary file in the target's folder, flushes, fsyncs
// and renames it over the target, so a failed write leaves any existing file
// intact and no temporary file behind. A path that is a symbolic link is
// written through to the link's target, and the link stays. On Windows the
// file is flushed and moved over the target with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
Status WriteFileAtomically(const std::string& path, std::string_view bytes);
Status WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace kavro
