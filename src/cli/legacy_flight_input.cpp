/*
 * Decides which format a flight file is read as, and imports the older formats into a RocketDB.
 * ResolveFlightFormat checks the magic text at byte 4, then the extension and exact file sizes,
 * then the first line. LoadLegacyFlight reads the whole file and passes the bytes to the importer
 * for the resolved format, printing any warning to stderr. A flight read by ImportTessik also
 * needs a calibration file, taken from --cal or found beside the flight.
 */
#include "cli/legacy_flight_input.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/file_io.h"
#include "core/legacy_import.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_import.h"

namespace kavro::cli {
namespace {

namespace fs = std::filesystem;

// The magic sits at byte offset 4, so a file needs at least 13 bytes (4 + 9) to match. kHeadBytes
// bounds what is read for both the magic and the first-line test.
constexpr std::string_view kKdfMagic = "Kavro.kdf";
constexpr size_t kKdfMagicAt = 4;
constexpr size_t kHeadBytes = 256;

// Only ASCII A to Z are lowered, so "FLIGHT.CSV" gives ".csv".
std::string LowerExtension(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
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
  // A second comma rejects the line: "12,34" passes, while "12,34,56" and "abc,1" do not.
  return line.find(',', comma + 1) == std::string_view::npos;
}

// The calibration file named on the command line, or the one beside the
// flight file with the same name.
std::string CalibrationPath(const FlightSource& source) {
  if (!source.cal.empty())
    return source.cal;
  // Both spellings are tried because the file system may match case; for flight.dat, flight.cal is
  // found before flight.CAL.
  for (const char* extension : {".cal", ".CAL"}) {
    const fs::path beside = fs::path(source.path).replace_extension(extension);
    std::error_code error;
    if (fs::is_regular_file(beside, error))
      return beside.string();
  }
  return "";
}

Status Failed(const FlightSource& source, const std::string& error) {
  return Status::Fail(source.path + ": " + error);
}

Status ImportTessik(const FlightSource& source, const std::vector<uint8_t>& bytes, RocketDB& db) {
  const std::string calPath = CalibrationPath(source);
  if (calPath.empty())
    return Failed(source,
                  "a Tessik flight needs its calibration file; give it with --cal FILE.cal");
  TessikCalTable table;
  Status cal = ImportTessikCalFile(calPath, table, db);
  if (!cal.ok())
    return cal;
  // The calibration message is printed before the flight itself is imported.
  std::fprintf(stderr, "%s\n", TessikCalLoadedMessage(table.Value(kTessikGainPerG)).text.c_str());
  Status imported = ImportTessikFlight(bytes, db, table);
  if (!imported.ok())
    return Failed(source, imported.error);
  return Status::Ok();
}

} // namespace

std::string ResolveFlightFormat(const FlightSource& source) {
  if (source.format != "auto")
    return source.format;
  std::error_code error;
  const auto size = fs::file_size(source.path, error);
  if (error)
    return "kdf"; // the flight data file reader words the failure
  std::string head(kHeadBytes, '\0');
  std::ifstream in(source.path, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than kHeadBytes leaves head at its real length, so the checks below see no
  // padding zeros.
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.size() >= kKdfMagicAt + kKdfMagic.size() &&
      head.compare(kKdfMagicAt, kKdfMagic.size(), kKdfMagic) == 0)
    return "kdf";
  const std::string extension = LowerExtension(source.path);
  // Order matters here. The magic wins over any extension, and the tessik tests come before the
  // CSV ones, so a .csv file of exactly kTessikFileSize bytes reads as tessik.
  if (extension == ".dat" || size == kTessikFileSize)
    return "tessik";
  if (extension == ".csv" || LooksLikeOldCsv(head))
    return "csv-old";
  if (size == kPre098FileSize)
    return "pre098";
  return "kdf";
}

Status LoadLegacyFlight(const FlightSource& source, const std::string& format, RocketDB& db) {
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(source.path, bytes);
  if (!read.ok()) {
    db.Reset();
    return read;
  }
  if (format == "tessik")
    return ImportTessik(source, bytes, db);
  const ImportResult result =
      format == "pre098" ? ImportPre098(bytes, db) : ImportOldCsv(bytes, db);
  if (!result.ok())
    return Failed(source, result.error);
  if (!result.warning.empty())
    std::fprintf(stderr, "%s: %s\n", source.path.c_str(), result.warning.c_str());
  // Only the pre098 and CSV paths reach Interpret here; the tessik path has already returned.
  db.Interpret();
  return Status::Ok();
}

} // namespace kavro::cli
