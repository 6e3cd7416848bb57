#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "logbook/flight_facts.h"
#include "logbook/sqlite_db.h"

namespace kavro::logbook {

// How a flight reached the logbook, first.
enum class Arrival { Opened, Downloaded, Imported, Saved, Scanned };
std::string_view ArrivalName(Arrival arrival);

// A file that holds a logged flight. A file that was not found when its
// folder was scanned again is kept, marked missing.
struct LoggedFile {
  std::string path;
  std::string lastSeen; // UTC, ISO 8601
  bool missing = false;
};

// One flight of the logbook: its facts, where it is, and the user's words.
// A flight is its content: copies of one file are one flight with several
// files.
struct LoggedFlight {
  int64_t id = 0;
  FlightFacts facts;
  std::string firstSeen; // UTC, ISO 8601
  std::string arrivedBy; // ArrivalName of the first arrival
  std::string notes;
  std::string tags;
  std::vector<LoggedFile> files;

  // True when every file that held it is gone (a flight downloaded and
  // never saved has no file, and is not missing).
  bool missing() const;
  // The first file that is still there, else the first file, else "".
  std::string path() const;
};

// What `list` selects and how it orders.
struct FlightQuery {
  std::string rocket; // exact name, any case; "" for all
  std::string since;  // YYYY-MM-DD: flights of that day or later; "" for all
  std::string sort = "date";
};
// The fields `list` sorts by.
const std::vector<std::string>& SortFields();

struct OpenOptions {
  // How long a change waits for another copy of the program that holds the
  // database before it gives up with "in use".
  int busyTimeoutMs = 5000;
};

// The logbook database: one SQLite file in WAL mode, every change in a
// transaction. All failures come back as a Status whose message names the
// file and what a person can do about it.
class Logbook {
public:
  // Opens (and creates, with its folders) the logbook at path and brings
  // its schema up to date. A file whose permissions allow no writing opens
  // read-only: it can be listed but not changed.
  static std::unique_ptr<Logbook> Open(const std::string& path, Status& status,
                                       const OpenOptions& options = {});

  // logbook.sqlite in the user's kavro data folder (KavroDataFolder:
  // $XDG_DATA_HOME/kavro, else ~/.local/share/kavro).
  static std::string DefaultPath();

  const std::string& path() const { return path_; }
  bool readOnly() const { return readOnly_; }

  // Records that the file at path holds the flight: a new flight is added
  // with its facts, a known one gains the path (and a path of it that no
  // longer exists is dropped, so a moved file is found with its new name).
  // path may be "" for a flight that is in no file yet.
  Status Record(const FlightFacts& facts, const std::string& path, Arrival arrival,
                int64_t* id = nullptr);
  // The same for a file whose content is already logged; sets known to
  // false and changes nothing when it is not.
  Status RecordKnownFile(const std::string& hash, const std::string& path, bool& known);
  // Marks every logged file under folder that no longer exists as missing.
  Status MarkMissingUnder(const std::string& folder);

  std::vector<LoggedFlight> List(const FlightQuery& query, Status& status) const;
  // A flight by its id, a path of one of its files, or a prefix of its
  // content hash (at least 6 digits, and only one flight may match).
  std::optional<LoggedFlight> Find(const std::string& key, Status& status) const;
  Status Forget(int64_t id);
  Status SetNotes(int64_t id, const std::string& notes);
  Status SetTags(int64_t id, const std::string& tags);

  // The connection, for tests and tools that inspect the file.
  const SqliteDb& database() const { return db_; }

private:
  Logbook(std::string path, SqliteDb db, bool readOnly);
  Status Failure(const std::string& doing) const;
  Status WritableCheck() const;
  Status SetText(int64_t id, const char* column, const std::string& text);
  std::optional<LoggedFlight> Load(int64_t id, Status& status) const;

  std::string path_;
  SqliteDb db_;
  bool readOnly_ = false;
};

// The path as the logbook keeps it: absolute and without "." or "..", so
// that one file has one name.
std::string LogbookPath(const std::string& path);

// The message for an SQLite result code on the logbook at path.
std::string LogbookProblem(int code, const std::string& path, const std::string& detail);

} // namespace kavro::logbook
