#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/parse_result.h"
#include "core/rocket_db.h"
#include "core/tessik_calibration.h"

namespace kavro {

// The flight file formats; Auto asks for the format to be detected.
enum class FlightFormat { Auto, Kdf, OldCsv, Pre098, Tessik };

// An open dialog: its default extension (point included) and its filter,
// written as pairs "Description|pattern|...".
struct OpenDialog {
  std::string_view defaultExtension;
  std::string_view filter;
};

// Fills a new record (which starts with what Reset keeps of the held one)
// from a file's bytes and interprets it. tessik is the Tessik calibration
// table, which a Tessik flight reads and settles.
using FlightParser = ParseResult (*)(std::span<const uint8_t> bytes, RocketDB& record,
                                     TessikCalTable& tessik);

// One flight file format: everything the loader, kavro --format, the folder
// scan and the import dialogs know of it.
struct FlightFormatEntry {
  FlightFormat format;
  // As kavro --format takes it and the logbook stores it.
  std::string_view name;
  // Lower case, point included: the folder scan takes files ending so.
  std::span<const std::string_view> extensions;
  // Whether one of the extensions alone makes a file this format (unless a
  // format asked earlier recognised it).
  bool extensionDecides;
  // Whether the bytes are recognisably this format.
  bool (*looksLike)(std::span<const uint8_t> bytes);
  // Detection asks the formats from the lowest rank up: what is certain
  // (a magic) before what is likely (a size, a name, a first line).
  int detectionRank;
  OpenDialog dialog;
  FlightParser parse;
};

// Every format, in the order their names are offered.
std::span<const FlightFormatEntry> FlightFormats();

// The entry of a format; Auto gives the program's own format, kdf.
const FlightFormatEntry& FlightFormatEntryFor(FlightFormat format);

// The format the bytes are read as when Auto is asked: each format in rank
// order (the flight data file magic at offset 4, then a ".dat" extension or
// the Tessik size, a ".csv" extension or an old-CSV first line, the pre-0.98
// size), else kdf, whose reader then says what is wrong. fileName may be
// empty.
FlightFormat DetectFlightFormat(std::span<const uint8_t> bytes, std::string_view fileName);

// Whether a file's name ends in an extension of one of the formats (in any
// case).
bool HasFlightFileExtension(std::string_view fileName);

// The names a user may give: "auto", then each format's.
std::vector<std::string_view> FlightFormatNames();
// Parses a name given by a user ("auto" or a format's name); nullopt
// otherwise.
std::optional<FlightFormat> FlightFormatFromName(std::string_view name);
std::string_view FlightFormatName(FlightFormat format);

} // namespace kavro
