#include "core/flight_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

#include "core/kdf_file.h"
#include "core/legacy_import.h"
#include "core/tessik_import.h"

namespace kavro {
namespace {

constexpr std::string_view kKdfMagic = "Kavro.kdf";
constexpr size_t kKdfMagicAt = 4;
// Only this much of the start is looked at for an old CSV's first line.
constexpr size_t kHeadBytes = 256;

struct FormatName {
  FlightFormat format;
  std::string_view name;
};

constexpr std::array<FormatName, 5> kFormatNames{{{FlightFormat::Auto, "auto"},
                                                  {FlightFormat::Kdf, "kdf"},
                                                  {FlightFormat::OldCsv, "csv-old"},
                                                  {FlightFormat::Pre098, "pre098"},
                                                  {FlightFormat::Tessik, "tessik"}}};

std::string LowerExtension(std::string_view fileName) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

// A first line of two decimal numbers separated by a comma.
bool LooksLikeOldCsv(std::string_view head) {
  const std::string_view line = head.substr(0, head.find('\n'));
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos || comma == 0)
    return false;
  for (char c : line)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '+' ||
          c == ' ' || c == '\t' || c == '\r'))
      return false;
  return line.find(',', comma + 1) == std::string_view::npos;
}

FlightLoad Refused(FlightFormat format, std::string error) {
  FlightLoad load;
  load.format = format;
  load.error = std::move(error);
  return load;
}

FlightLoad Loaded(FlightFormat format, std::unique_ptr<RocketDB> record) {
  FlightLoad load;
  load.format = format;
  load.record = std::move(record);
  return load;
}

FlightLoad LoadKdf(std::span<const uint8_t> bytes, std::unique_ptr<RocketDB> record) {
  // An unknown version is accepted by the documented LoadFile but leaves
  // nothing to show; here it is refused like any other unreadable file.
  const KdfLoadResult parsed = ParseKdf(bytes, *record);
  if (!parsed.error.empty())
    return Refused(FlightFormat::Kdf, parsed.error);
  if (!record->DataLoaded)
    return Refused(FlightFormat::Kdf, "holds no flight");
  record->Interpret();
  return Loaded(FlightFormat::Kdf, std::move(record));
}

FlightLoad LoadOlderFile(std::span<const uint8_t> bytes, FlightFormat format,
                         std::unique_ptr<RocketDB> record) {
  const ImportResult imported =
      format == FlightFormat::Pre098 ? ImportPre098(bytes, *record) : ImportOldCsv(bytes, *record);
  if (!imported.ok())
    return Refused(format, imported.error);
  record->Interpret();
  FlightLoad load = Loaded(format, std::move(record));
  if (!imported.warning.empty())
    load.warnings.push_back(imported.warning);
  return load;
}

FlightLoad LoadTessik(std::span<const uint8_t> bytes, TessikCalTable* given,
                      std::unique_ptr<RocketDB> record) {
  TessikCalTable initial;
  TessikCalTable& table = given != nullptr ? *given : initial;
  const Status imported = ImportTessikFlight(bytes, *record, table);
  if (!imported.ok())
    return Refused(FlightFormat::Tessik, imported.error);
  return Loaded(FlightFormat::Tessik, std::move(record));
}

} // namespace

FlightFormat DetectFlightFormat(std::span<const uint8_t> bytes, std::string_view fileName) {
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                              std::min(bytes.size(), kHeadBytes));
  if (head.substr(std::min(head.size(), kKdfMagicAt)).starts_with(kKdfMagic))
    return FlightFormat::Kdf;
  const std::string extension = LowerExtension(fileName);
  if (extension == ".dat" || bytes.size() == kTessikFileSize)
    return FlightFormat::Tessik;
  if (extension == ".csv" || LooksLikeOldCsv(head))
    return FlightFormat::OldCsv;
  if (bytes.size() == kPre098FileSize)
    return FlightFormat::Pre098;
  return FlightFormat::Kdf;
}

FlightLoad LoadFlight(std::span<const uint8_t> bytes, FlightFormat format,
                      const LoadCalibration& calibration, std::string_view fileName) {
  if (format == FlightFormat::Auto)
    format = DetectFlightFormat(bytes, fileName);
  std::unique_ptr<RocketDB> record = NewRecordAfterReset(calibration.held);
  switch (format) {
  case FlightFormat::OldCsv:
  case FlightFormat::Pre098:
    return LoadOlderFile(bytes, format, std::move(record));
  case FlightFormat::Tessik:
    return LoadTessik(bytes, calibration.tessik, std::move(record));
  case FlightFormat::Auto:
  case FlightFormat::Kdf:
    break;
  }
  return LoadKdf(bytes, std::move(record));
}

std::optional<FlightFormat> FlightFormatFromName(std::string_view name) {
  for (const FormatName& entry : kFormatNames)
    if (entry.name == name)
      return entry.format;
  return std::nullopt;
}

std::string_view FlightFormatName(FlightFormat format) {
  for (const FormatName& entry : kFormatNames)
    if (entry.format == format)
      return entry.name;
  return {};
}

} // namespace kavro
