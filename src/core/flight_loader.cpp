#include "core/flight_loader.h"

#include "core/kdf_file.h"
#include "core/legacy_import.h"
#include "core/tessik_import.h"

namespace kavro {
FlightLoad LoadFlight(std::span<const uint8_t> bytes, FlightFormat format,
                      const LoadCalibration& calibration, std::string_view) {
  FlightLoad load;
  auto record = std::make_unique<RocketDB>();
  if (calibration.held) {
    record->OnPadIsZeroG = calibration.held->OnPadIsZeroG;
    record->ZeroGCounts = calibration.held->ZeroGCounts;
    record->TessikCalLoaded = calibration.held->TessikCalLoaded;
  }
  load.format = format;
  if (format == FlightFormat::Kdf) {
    const KdfLoadResult result = ParseKdf(bytes, *record);
    if (!result.error.empty() || !result.accepted || !record->DataLoaded) {
      load.error = result.error.empty() ? "refused" : result.error;
      return load;
    }
    record->Interpret();
  } else if (format == FlightFormat::Tessik) {
    TessikCalTable empty;
    std::vector<uint8_t> image(bytes.begin(),
                               bytes.begin() + std::min<size_t>(bytes.size(), kTessikFileSize));
    const Status status =
        ImportTessikFlight(image, *record, calibration.tessik ? *calibration.tessik : empty);
    if (!status.ok()) {
      load.error = status.error;
      return load;
    }
  } else {
    const ImportResult result = format == FlightFormat::Pre098 ? ImportPre098(bytes, *record)
                                                               : ImportOldCsv(bytes, *record);
    if (!result.ok()) {
      load.error = result.error;
      return load;
    }
    record->Interpret();
  }
  load.record = std::move(record);
  return load;
}
} // namespace kavro
