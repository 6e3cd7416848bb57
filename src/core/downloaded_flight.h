#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/rocket_db.h"

namespace kavro {

// A flight as the download brought it: the altimeter's identity, its
// configuration image and the four-byte sample records (sample_record.h),
// kept apart from the flight record until the download is complete.
struct DownloadedFlight {
  int32_t HardwareType = 0;
  int32_t FirmwareMajor = 0;
  int32_t FirmwareMinor = 0;
  int32_t AccSensorType = 0;
  int32_t BaroSensorType = 0;
  std::array<uint8_t, RocketDB::kConfigSize> ConfigImage{};
  std::vector<uint8_t> records; // 4 bytes per sample
};

// A new record filled in the documented order (identity, configuration
// bytes, samples), interpreted and marked loaded. It starts with what Reset
// keeps of the held record (which may be null), so the held flight stays
// untouched until the caller swaps the new one in.
std::unique_ptr<RocketDB> BuildDownloadedRecord(const DownloadedFlight& flight,
                                                const RocketDB* held);

// The same into an existing record, after a Reset.
void ApplyDownload(const DownloadedFlight& flight, RocketDB& db);

} // namespace kavro
