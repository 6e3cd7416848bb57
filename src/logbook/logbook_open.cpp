/*
 * Opens the logbook's SQLite file and prepares it for use: it loads the library, creates the
 * parent folders, decides read-only from the file's permission bits and reads the schema version,
 * and for a writable file it switches to WAL and migrates. Every failure becomes a Status whose
 * text comes from LogbookProblem, which maps SQLite result codes to advice. Failure and
 * WritableCheck give the other logbook methods the same wording.
 */
#include <filesystem>
#include <sys/stat.h>

#include "core/user_folders.h"
#include "logbook/logbook.h"
#include "logbook/logbook_schema.h"
#include "logbook/sqlite_library.h"

namespace kavro::logbook {
namespace {

namespace fs = std::filesystem;

// A file nobody may write to is taken as the user's wish to keep it as it
// is, even for a user (root) whom the permissions would not stop.
bool WriteProtected(const std::string& path) {
  struct stat info {};
  // 0222 is the write bit for owner, group and others. A file that stat cannot find, such as one
  // not created yet, is not protected, so it opens read-write and is created.
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

} // namespace

std::string LogbookProblem(int code, const std::string& path, const std::string& detail) {
  const std::string where = "Logbook " + path + ": ";
  // Masking to the low byte turns an extended result code, as Failure passes, into its primary
  // code, so every busy variant reads as in use.
  switch (code & 0xff) {
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    return where + "in use by another running copy of the program; try again when it has finished";
  case SQLITE_READONLY:
  case SQLITE_PERM:
    return where + "read-only; it can be listed but not changed";
  case SQLITE_NOTADB:
  case SQLITE_CORRUPT:
    return where + "damaged or not a logbook (" + detail +
           "); move it aside and a new logbook will be started";
  case SQLITE_CANTOPEN:
    return where + "cannot be opened (" + detail + ")";
  case SQLITE_FULL:
    return where + "the disk is full";
  default:
    return where + detail;
  }
}

std::string Logbook::DefaultPath() {
  fs::path folder = KavroDataFolder();
  if (folder.empty())
    folder = fs::path(".") / "kavro";
  return (folder / "logbook.sqlite").string();
}

Logbook::Logbook(std::string path, SqliteDb db, bool readOnly)
    : path_(std::move(path)), db_(std::move(db)), readOnly_(readOnly) {}

std::unique_ptr<Logbook> Logbook::Open(const std::string& path, Status& status,
                                       const OpenOptions& options) {
  if (std::string whyNot; LoadSqlite(&whyNot) == nullptr) {
    status = Status::Fail("Logbook " + path +
                          ": SQLite, which keeps the logbook, cannot be loaded (" + whyNot + ")");
    return nullptr;
  }
  std::error_code error;
  const fs::path parent = fs::path(path).parent_path();
  // Errors from creating the folders are not reported here; the open below reports its own
  // failure.
  if (!parent.empty() && !fs::exists(parent, error))
    fs::create_directories(parent, error);
  const bool readOnly = WriteProtected(path);
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* handle = nullptr;
  // NOMUTEX drops SQLite's lock on the connection, so one Logbook must not be used by two threads
  // at once.
  int code = Sqlite().open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Wrapped before the check so that LastError can read the message SQLite leaves on a failed
  // open.
  SqliteDb db(handle);
  if (code != SQLITE_OK) {
    status = Status::Fail(LogbookProblem(code, path, db.LastError()));
    return nullptr;
  }
  Sqlite().extended_result_codes(handle, 1);
  Sqlite().busy_timeout(handle, options.busyTimeoutMs);
  // Reading the version is the first touch of the file: a file that is no
  // database fails here.
  Statement version(db, "PRAGMA user_version");
  if (!version.prepared() || (code = version.Step()) != SQLITE_ROW) {
    // When the statement did not even prepare, code still holds the open's result, so the handle's
    // own error code is used instead.
    status = Status::Fail(
        LogbookProblem(version.prepared() ? code : Sqlite().errcode(handle), path, db.LastError()));
    return nullptr;
  }
  const int found = static_cast<int>(version.Int(0));
  version.Reset();
  if (found > CurrentSchemaVersion()) {
    status =
        Status::Fail("Logbook " + path + ": written by a newer version of the program " +
                     "(logbook version " + std::to_string(found) + "; this version reads up to " +
                     std::to_string(CurrentSchemaVersion()) + ")");
    return nullptr;
  }
  // A read-only file cannot be migrated, so a logbook opens read-only only when it is already at
  // the current version.
  if (readOnly) {
    if (found < CurrentSchemaVersion()) {
      status = Status::Fail(LogbookProblem(SQLITE_READONLY, path, "") +
                            " (and it needs an update this version cannot write)");
      return nullptr;
    }
  } else {
    if ((code = db.Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) {
      status = Status::Fail(LogbookProblem(Sqlite().errcode(handle), path, db.LastError()));
      return nullptr;
    }
    if (Status migrated = Migrate(db); !migrated.ok()) {
      status = Status::Fail(LogbookProblem(Sqlite().errcode(handle), path, migrated.error));
      return nullptr;
    }
  }
  db.Exec("PRAGMA foreign_keys=ON");
  // In WAL mode this loses no committed change when the program is killed;
  // only a power cut may lose the last ones, and a scan commits per file.
  db.Exec("PRAGMA synchronous=NORMAL");
  status = Status::Ok();
  return std::unique_ptr<Logbook>(new Logbook(path, std::move(db), readOnly));
}

Status Logbook::Failure(const std::string& doing) const {
  return Status::Fail(
      LogbookProblem(Sqlite().extended_errcode(db_.get()), path_, doing + ": " + db_.LastError()));
}

Status Logbook::WritableCheck() const {
  return readOnly_ ? Status::Fail(LogbookProblem(SQLITE_READONLY, path_, "")) : Status::Ok();
}

} // namespace kavro::logbook
