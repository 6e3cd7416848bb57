/*
 * Adds flights to a Logbook, recognising each by the SHA-256 hash of its bytes. A content already
 * known only gains its path; a new one is described by DescribeFlight and recorded with the file's
 * day and how it arrived. RecordHeldFlight works from a RocketDB already loaded. RecordFlightFile
 * reads the file, detects its format, loads it (a Tessik flight also needs its .cal file) and
 * records it. A file that cannot be used is reported through outcome and reason, while a logbook
 * failure is returned as the Status.
 */
#include "logbook/flight_recording.h"

#include <ctime>
#include <sys/stat.h>

#include <fmt/format.h>

#include "core/file_io.h"
#include "core/tessik_calibration.h"
#include "logbook/content_hash.h"

namespace kavro::logbook {
namespace {

// The day the file was last written (UTC), "" when it cannot be told.
std::string FileDay(const std::string& path) {
  struct stat info {};
  // An empty path or a failed stat gives "", so DescribeFlight has no file day to fall back on.
  if (path.empty() || ::stat(path.c_str(), &info) != 0)
    return "";
  std::tm day{};
  // Converts the modification time with gmtime_r, so the day is in UTC.
  gmtime_r(&info.st_mtime, &day);
  return fmt::format("{:04}-{:02}-{:02}", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
}

} // namespace

Status RecordHeldFlight(Logbook& logbook, const RocketDB& db, FlightFormat format,
                        std::span<const uint8_t> bytes, const std::string& path, Arrival arrival) {
  const std::string hash = ContentHash(bytes);
  bool known = false;
  if (!path.empty()) {
    // An unsaved flight has no path to look up, so it is always described and recorded as new.
    if (Status recorded = logbook.RecordKnownFile(hash, path, known); !recorded.ok() || known)
      return recorded;
  }
  const std::string name = path.empty() ? "(not saved)" : LogbookPath(path);
  return logbook.Record(DescribeFlight(db, format, hash, name, FileDay(path)), path, arrival);
}

Status RecordFlightFile(Logbook& logbook, const std::string& given, Arrival arrival,
                        FileOutcome& outcome, std::string& reason) {
  const std::string path = LogbookPath(given);
  // Skipped stays unless the file turns out to be known or is added.
  outcome = FileOutcome::Skipped;
  std::vector<uint8_t> bytes;
  if (Status read = ReadWholeFile(path, bytes); !read.ok()) {
    reason = read.error;
    // An unreadable file is not a logbook failure: the call returns Ok, with the reason filled in.
    return Status::Ok();
  }
  const std::string hash = ContentHash(bytes);
  bool known = false;
  if (Status recorded = logbook.RecordKnownFile(hash, path, known); !recorded.ok())
    return recorded;
  if (known) {
    outcome = FileOutcome::Known;
    return Status::Ok();
  }
  const FlightFormat format = DetectFlightFormat(bytes, path);
  TessikCalTable table;
  // Filled only by a Tessik calibration import; for other formats LoadFlight is handed both still
  // empty.
  RocketDB scratch;
  if (format == FlightFormat::Tessik) {
    const std::string cal = TessikCalibrationBeside(path);
    if (cal.empty()) {
      reason = "a Tessik flight needs its calibration file (.cal) beside it";
      return Status::Ok();
    }
    if (Status loaded = ImportTessikCalFile(cal, table, scratch); !loaded.ok()) {
      reason = loaded.error;
      return Status::Ok();
    }
  }
  FlightLoad load = LoadFlight(bytes, format, {&table, &scratch}, path);
  if (!load.ok()) {
    reason = load.error;
    return Status::Ok();
  }
  // A failure to record is returned as the Status, and outcome stays Skipped.
  if (Status recorded = logbook.Record(
          DescribeFlight(*load.record, load.format, hash, path, FileDay(path)), path, arrival);
      !recorded.ok())
    return recorded;
  outcome = FileOutcome::Added;
  return Status::Ok();
}

} // namespace kavro::logbook
