/*
 * Imports a Tessik .dat flight in two steps, so that a calibration can be read between them.
 * LoadTessikImage resets the record and stores the fixed image. CompleteTessikImport settles the
 * table, sets the calibration and samples from the image, and interprets the flight.
 * ImportTessikFlight runs both steps back to back.
 */
#include "core/tessik_import.h"

#include <algorithm>
#include <utility>

#include "core/legacy_import_messages.h"

namespace kavro {

Status LoadTessikImage(std::span<const uint8_t> bytes, RocketDB& db) {
  db.Reset();
  if (bytes.size() < kTessikFileSize)
    return Status::Fail(TessikFileSizeMessage(static_cast<long long>(bytes.size())).text);
  std::copy_n(bytes.begin(), kTessikFileSize, db.TessikImage.begin());
  db.DataLoaded = 1;
  db.ImportedFrom = ImportFormat::Tessik;
  return Status::Ok();
}

void CompleteTessikImport(RocketDB& db, TessikCalTable& table) {
  table.SettlePressureSensor();
  const auto& image = db.TessikImage;
  db.BaroPadCounts = image[tessik::kPadBaro];
  double ringSum = 0;
  for (size_t k = 0; k < 4; ++k)
    ringSum += image[tessik::kPadRing + k];
  db.PlusOneGCounts = static_cast<float>(ringSum / 4);
  db.AccGain = static_cast<float>(table.Value(kTessikGainPerG));
  // A ring average of 101 with do/dg 10 gives +1 g at 101, 1 g at 91 and -1 g at 81 counts, each
  // one gain below the last.
  db.OneGCounts = static_cast<float>(static_cast<double>(db.PlusOneGCounts) - db.AccGain);
  db.MinusOneGCounts = static_cast<float>(static_cast<double>(db.OneGCounts) - db.AccGain);
  db.SamplePeriod = 0.0625f;
  // Sample i takes the accelerometer byte at 32 + 2i and the barometer byte after it. The last
  // sample, i = 4079, reads bytes 8190 and 8191, which lie inside the image. The low bits and
  // state are 0.
  for (size_t i = 0; i < kTessikSampleCount; ++i) {
    db.AppendAccHi(image[kTessikFirstSample + 2 * i]);
    db.AppendAccBaroLo(0);
    db.AppendBaroHi(image[kTessikFirstSample + 2 * i + 1]);
    db.AppendState(0);
  }
  InterpretTessik(db, table);
}

ParseResult ImportTessikFlight(std::span<const uint8_t> bytes, RocketDB& db,
                               TessikCalTable& table) {
  Status loaded = LoadTessikImage(bytes, db);
  if (!loaded.ok())
    return {std::move(loaded.error), {}};
  CompleteTessikImport(db, table);
  return {};
}

} // namespace kavro
