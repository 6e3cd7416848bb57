/*
 * Parses a flight into a fresh record seeded from what Reset keeps of the held one, using the
 * given or detected format's parser, and hands the record back only on success.
 */
#include "core/flight_loader.h"

#include <utility>

namespace kavro {

FlightLoad LoadFlight(std::span<const uint8_t> bytes, FlightFormat format,
                      const LoadCalibration& calibration, std::string_view fileName) {
  FlightLoad load;
  load.format = format == FlightFormat::Auto ? DetectFlightFormat(bytes, fileName) : format;
  std::unique_ptr<RocketDB> record = NewRecordAfterReset(calibration.held);
  TessikCalTable initial;
  // Without a shared table, a local one serves and is dropped on return.
  TessikCalTable& table = calibration.tessik != nullptr ? *calibration.tessik : initial;
  ParseResult parsed = FlightFormatEntryFor(load.format).parse(bytes, *record, table);
  if (!parsed.ok()) {
    load.error = std::move(parsed.error);
    return load;
  }
  load.record = std::move(record);
  load.warnings = std::move(parsed.warnings);
  return load;
}

} // namespace kavro
