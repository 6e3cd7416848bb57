#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/rocket_db.h"

namespace kavro {

// A flight as the download brought it: the altimeter's identity, its
// configuration image and the four-byte records, kept apart from the flight
// record until the download is complete.
struct DownloadedFlight {
  int32_t HardwareType = 0;
  int32_t FirmwareMajor = 0;
  int32_t FirmwareMinor = 0;
  int32_t AccSensorType = 0;
  int32_t BaroSensorType = 0;
  std::array<uint8_t, RocketDB::kConfigSize> ConfigImage{};
  std::vector<uint8_t> records; // 4 bytes per sample
};

// One packed record: b0 the accelerometer's high 8 bits, b1 the middle byte
// (low bits of both channels and the deployment flags), b2 the barometer's
// high 8 bits, b3 the state.
inline int32_t RecordAccHi(const uint8_t* r) {
  return r[0] * 4 + ((r[1] & 0xC0) >> 6);
}
inline int32_t RecordBaroHi(const uint8_t* r) {
  return r[2] * 4 + ((r[1] & 0x0C) >> 2);
}

// Resets the record and fills it in the documented order (identity,
// configuration bytes, samples), interprets it and marks it loaded.
void ApplyDownload(const DownloadedFlight& flight, RocketDB& db);
std::unique_ptr<RocketDB> BuildDownloadedRecord(const DownloadedFlight& flight,
                                                const RocketDB* held);

} // namespace kavro
