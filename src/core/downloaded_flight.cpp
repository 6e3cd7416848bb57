/*
 * Turns a finished download into a flight record: identity fields, then configuration bytes, then
 * each sample decoded and appended, then interpretation and the loaded mark. BuildDownloadedRecord
 * fills a fresh record seeded by NewRecordAfterReset, while ApplyDownload resets and refills an
 * existing one.
 */
#include "core/downloaded_flight.h"

#include <span>

#include "core/sample_record.h"

namespace kavro {
namespace {

// Fills a record that has just been reset.
void FillDownloaded(const DownloadedFlight& flight, RocketDB& db) {
  db.HardwareType = flight.HardwareType;
  db.FirmwareMajor = flight.FirmwareMajor;
  db.FirmwareMinor = flight.FirmwareMinor;
  db.AccSensorType = flight.AccSensorType;
  db.BaroSensorType = flight.BaroSensorType;
  for (int i = 0; i < RocketDB::kConfigSize; ++i)
    db.SetConfigByte(i, flight.ConfigImage[static_cast<size_t>(i)]);
  const std::span<const uint8_t> records(flight.records);
  // Only whole four-byte records are decoded; a trailing 1 to 3 bytes are dropped. Example: 10
  // bytes give two samples.
  for (size_t at = 0; at + kSampleRecordSize <= records.size(); at += kSampleRecordSize)
    AppendSampleRecord(db, DecodeSampleRecord(records.subspan(at).first<kSampleRecordSize>()));
  db.Interpret();
  db.DataLoaded = 1;
}

} // namespace

std::unique_ptr<RocketDB> BuildDownloadedRecord(const DownloadedFlight& flight,
                                                const RocketDB* held) {
  std::unique_ptr<RocketDB> record = NewRecordAfterReset(held);
  FillDownloaded(flight, *record);
  return record;
}

void ApplyDownload(const DownloadedFlight& flight, RocketDB& db) {
  db.Reset();
  FillDownloaded(flight, db);
}

} // namespace kavro
