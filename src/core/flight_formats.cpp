/*
 * Holds the table of the four flight formats and answers every question about them from it: each
 * format's detection test and rank, extensions, dialog and parser. Lookups by format or name walk
 * the table in its listed order. Detection instead keeps the lowest-ranked format whose extension
 * decides or whose bytes look right, and falls back to kdf.
 */
#include "core/flight_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/kdf_file.h"
#include "core/legacy_import.h"
#include "core/tessik_import.h"

namespace kavro {
namespace {

constexpr std::string_view kKdfMagic = "Kavro.kdf";
// The magic starts at byte 4 of the file, not at its start.
constexpr size_t kKdfMagicAt = 4;
// Only this much of the start is looked at for an old CSV's first line.
constexpr size_t kHeadBytes = 256;

constexpr std::string_view kKdfFilter = "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*";
constexpr std::array<std::string_view, 1> kKdfExtensions{".kdf"};
constexpr std::array<std::string_view, 1> kCsvExtensions{".csv"};
constexpr std::array<std::string_view, 1> kDatExtensions{".dat"};

std::string_view Head(std::span<const uint8_t> bytes) {
  // At most the first 256 bytes; a shorter file gives all of it.
  return {reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kHeadBytes)};
}

std::string LowerExtension(std::string_view fileName) {
  // Point included and lowered in ASCII only: "Flight.KDF" gives ".kdf", and a name without an
  // extension gives "".
  std::string extension = std::filesystem::path(fileName).extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

bool HasKdfMagic(std::span<const uint8_t> bytes) {
  const std::string_view head = Head(bytes);
  // The min keeps substr in range for files under 4 bytes, whose empty tail never starts with the
  // magic.
  return head.substr(std::min(head.size(), kKdfMagicAt)).starts_with(kKdfMagic);
}

// A first line of two decimal numbers separated by a comma.
bool LooksLikeOldCsv(std::span<const uint8_t> bytes) {
  const std::string_view head = Head(bytes);
  const std::string_view line = head.substr(0, head.find('\n'));
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos || comma == 0)
    return false;
  // Only digits, signs, blanks, tabs and a carriage return pass, so "12,-340\r" is accepted and
  // "1.5,2" is not; a second comma refuses the line below.
  for (char c : line)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '-' || c == '+' ||
          c == ' ' || c == '\t' || c == '\r'))
      return false;
  return line.find(',', comma + 1) == std::string_view::npos;
}

bool HasPre098Size(std::span<const uint8_t> bytes) {
  return bytes.size() == kPre098FileSize;
}

bool HasTessikSize(std::span<const uint8_t> bytes) {
  return bytes.size() == kTessikFileSize;
}

ParseResult ReadKdf(std::span<const uint8_t> bytes, RocketDB& record, TessikCalTable&) {
  // An unknown version is accepted by the documented LoadFile but leaves
  // nothing to show; here it is refused like any other unreadable file.
  ParseResult parsed = ParseKdf(bytes, record);
  if (!parsed.ok())
    return parsed;
  // A file that parsed but loaded no data is refused with this reason.
  if (!record.DataLoaded)
    return {"holds no flight", {}};
  record.Interpret();
  return parsed;
}

// The older formats leave the interpretation to their caller.
template <ParseResult (*Import)(std::span<const uint8_t>, RocketDB&)>
ParseResult ReadAndInterpret(std::span<const uint8_t> bytes, RocketDB& record, TessikCalTable&) {
  // Import is the importer given as a template argument, so each instantiation matches
  // FlightParser and can stand in the table.
  ParseResult parsed = Import(bytes, record);
  if (parsed.ok())
    record.Interpret();
  return parsed;
}

// Listed in the order names are offered. detectionRank, not this order, decides detection: kdf 0,
// tessik 1, csv-old 2, pre098 3. Neither .kdf format lets its extension decide, so a .kdf file
// without the magic is told only by the pre-0.98 size.
const std::array<FlightFormatEntry, 4> kFormats{{
    {FlightFormat::Kdf,
     "kdf",
     kKdfExtensions,
     false,
     HasKdfMagic,
     0,
     {".kdf", kKdfFilter},
     ReadKdf},
    {FlightFormat::OldCsv,
     "csv-old",
     kCsvExtensions,
     true,
     LooksLikeOldCsv,
     2,
     {".csv", "Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"},
     ReadAndInterpret<ImportOldCsv>},
    // Named like the flight data files of today: only their size tells them.
    {FlightFormat::Pre098,
     "pre098",
     kKdfExtensions,
     false,
     HasPre098Size,
     3,
     {".kdf", kKdfFilter},
     ReadAndInterpret<ImportPre098>},
    // Ranked before the old CSV: an image of the altimeter's size is one
    // whatever it is named.
    {FlightFormat::Tessik,
     "tessik",
     kDatExtensions,
     true,
     HasTessikSize,
     1,
     {".dat", "Tessik flight data (*.dat)|*.dat|All Files (*.*)|*.*"},
     ImportTessikFlight},
}};

bool HasExtension(const FlightFormatEntry& entry, std::string_view extension) {
  return std::find(entry.extensions.begin(), entry.extensions.end(), extension) !=
         entry.extensions.end();
}

} // namespace

std::span<const FlightFormatEntry> FlightFormats() {
  return kFormats;
}

const FlightFormatEntry& FlightFormatEntryFor(FlightFormat format) {
  // Auto, or any format not in the table, gives the first entry, kdf.
  for (const FlightFormatEntry& entry : kFormats)
    if (entry.format == format)
      return entry;
  return kFormats.front();
}

FlightFormat DetectFlightFormat(std::span<const uint8_t> bytes, std::string_view fileName) {
  const std::string extension = LowerExtension(fileName);
  const FlightFormatEntry* found = nullptr;
  // Every entry is checked because the table is not in rank order, and looksLike runs only when an
  // entry could still win. For "old.CSV" without the magic, csv-old matches by extension at rank
  // 2, pre098 at rank 3 cannot replace it, and only tessik at rank 1 could, by its size.
  for (const FlightFormatEntry& entry : kFormats)
    if ((found == nullptr || entry.detectionRank < found->detectionRank) &&
        ((entry.extensionDecides && HasExtension(entry, extension)) || entry.looksLike(bytes)))
      found = &entry;
  // When nothing matched, kdf is chosen and its parser reports what is wrong.
  return found != nullptr ? found->format : FlightFormat::Kdf;
}

bool HasFlightFileExtension(std::string_view fileName) {
  const std::string extension = LowerExtension(fileName);
  return std::any_of(
      kFormats.begin(), kFormats.end(),
      [&extension](const FlightFormatEntry& entry) { return HasExtension(entry, extension); });
}

std::vector<std::string_view> FlightFormatNames() {
  std::vector<std::string_view> names{FlightFormatName(FlightFormat::Auto)};
  for (const FlightFormatEntry& entry : kFormats)
    names.push_back(entry.name);
  return names;
}

std::optional<FlightFormat> FlightFormatFromName(std::string_view name) {
  // "auto" is not in the table, so it is matched apart.
  if (name == "auto")
    return FlightFormat::Auto;
  for (const FlightFormatEntry& entry : kFormats)
    if (entry.name == name)
      return entry.format;
  return std::nullopt;
}

std::string_view FlightFormatName(FlightFormat format) {
  if (format == FlightFormat::Auto)
    return "auto";
  for (const FlightFormatEntry& entry : kFormats)
    if (entry.format == format)
      return entry.name;
  return {};
}

} // namespace kavro
