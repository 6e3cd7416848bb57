/*
 * Copies a downloaded flight into a RocketDB in a fixed order (identity, configuration image, then
 * the packed four-byte samples), after which the record is interpreted and marked loaded.
 */
#include "link/downloaded_flight.h"

namespace kavro {

void ApplyDownload(const DownloadedFlight& flight, RocketDB& db) {
  db.Reset();
  db.HardwareType = flight.HardwareType;
  db.FirmwareMajor = flight.FirmwareMajor;
  db.FirmwareMinor = flight.FirmwareMinor;
  db.AccSensorType = flight.AccSensorType;
  db.BaroSensorType = flight.BaroSensorType;
  for (int i = 0; i < RocketDB::kConfigSize; ++i)
    db.SetConfigByte(i, flight.ConfigImage[static_cast<size_t>(i)]);
  // Only whole four-byte records are appended, so a trailing partial record is dropped; e.g. b0
  // 0x12 with b1 0xC0 gives acc 18*4+3 = 75.
  for (size_t i = 0; i + 4 <= flight.records.size(); i += 4) {
    const uint8_t* record = flight.records.data() + i;
    db.AppendAccHi(RecordAccHi(record));
    db.AppendBaroHi(RecordBaroHi(record));
    db.AppendAccBaroLo(record[1]);
    db.AppendState(record[3]);
  }
  db.Interpret();
  db.DataLoaded = 1;
}

std::unique_ptr<RocketDB> BuildDownloadedRecord(const DownloadedFlight& flight,
                                                const RocketDB* held) {
  auto record = std::make_unique<RocketDB>();
  // held may be null; otherwise these three fields are carried over from it before the download is
  // applied.
  if (held) {
    record->OnPadIsZeroG = held->OnPadIsZeroG;
    record->ZeroGCounts = held->ZeroGCounts;
    record->TessikCalLoaded = held->TessikCalLoaded;
  }
  ApplyDownload(flight, *record);
  return record;
}

} // namespace kavro
