/*
 * Checks how Logbook opens, migrates and guards its SQLite file. An old schema is upgraded with
 * its rows kept, the journal is in write-ahead log mode, and damaged, newer, read-only or locked
 * files each give their own message without being altered. Connect opens a raw connection to the
 * same file to set up those conditions. A final test covers the keys Find accepts.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "logbook/folder_scan.h"
#include "logbook/logbook.h"
#include "logbook/logbook_flights.h"
#include "logbook/logbook_schema.h"
#include "support/test_support.h"

namespace kavro::logbook {
namespace {

using test::TempDir;

SqliteDb Connect(const std::string& path) {
  sqlite3* handle = nullptr;
  // The raw handle bypasses Logbook, so it can build an old schema, set a foreign user_version or
  // hold a write lock.
  sqlite3_open(path.c_str(), &handle);
  return SqliteDb(handle);
}

FlightFacts SomeFlight(const std::string& hash) {
  FlightFacts facts;
  facts.hash = hash;
  facts.rocket = "Wildcat";
  facts.flightDay = "2026-05-17";
  facts.apogeeFt = 1234.5;
  return facts;
}

TEST(LogbookSchema, BringsAFirstVersionLogbookUpToDateKeepingItsFlights) {
  TempDir dir;
  const std::string path = dir.file("old.sqlite");
  {
    SqliteDb old = Connect(path);
    // Builds the first schema version, and the rows below are inserted by hand before Logbook ever
    // sees the file.
    ASSERT_TRUE(Migrate(old, 1).ok());
    ASSERT_EQ(SchemaVersion(old), 1);
    ASSERT_EQ(old.Exec(R"(INSERT INTO flights (hash, first_seen, arrived_by, format, rocket,
      location, launch_date, flight_day, weight, weight_units, motor, apogee_ft, file_version,
      hardware, firmware, acc_sensor, baro_sensor, summary, estimate, notes)
      VALUES ('abcdef01', '2025-01-02T03:04:05Z', 'opened', 'kdf', 'Old timer', 'Field', '',
      '2025-01-02', 1.5, 1, 'H', 2000.5, 3, 1, '1.0', 1, 1, 'summary', 'estimate', 'first');
      INSERT INTO flight_files VALUES ('/flights/old.kdf', 1, '2025-01-02T03:04:05Z', 0);)"),
              SQLITE_OK);
  }
  Status status;
  // Opening migrates the file to CurrentSchemaVersion.
  auto logbook = Logbook::Open(path, status);
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(SchemaVersion(logbook->database()), CurrentSchemaVersion());
  // A six-character hash prefix finds the migrated row.
  std::optional<LoggedFlight> flight = logbook->Find("abcdef", status);
  ASSERT_TRUE(flight) << status.error;
  EXPECT_EQ(flight->facts.rocket, "Old timer");
  EXPECT_EQ(flight->facts.apogeeFt, 2000.5);
  EXPECT_EQ(flight->notes, "first");
  EXPECT_EQ(flight->path(), "/flights/old.kdf");
  // Columns added by the migration are empty for old rows, so the estimate has no value.
  EXPECT_FALSE(flight->facts.estimateApogeeFt.has_value());
  // The new columns take the new figures.
  FlightFacts next = SomeFlight("0123456789");
  next.estimateApogeeFt = 999;
  ASSERT_TRUE(logbook->Record(next, "", Arrival::Downloaded).ok());
  EXPECT_EQ(logbook->Find("0123456789", status)->facts.estimateApogeeFt, 999);
}

TEST(LogbookSchema, IsInWriteAheadLogMode) {
  TempDir dir;
  Status status;
  auto logbook = Logbook::Open(dir.file("new/folders/logbook.sqlite"), status);
  ASSERT_TRUE(status.ok()) << status.error;
  Statement mode(logbook->database(), "PRAGMA journal_mode");
  ASSERT_EQ(mode.Step(), SQLITE_ROW);
  EXPECT_EQ(mode.Text(0), "wal");
}

// Each way a logbook can be unusable gives its own message, and opening or
// changing it fails without touching the file.
TEST(LogbookSafety, SaysWhyALogbookCannotBeUsed) {
  TempDir dir;
  const std::string corrupt = dir.file("corrupt.sqlite");
  test::WriteText(corrupt, std::string(4096, 'x'));
  const std::string newer = dir.file("newer.sqlite");
  // A user_version above the supported 2 marks the file as written by a newer program.
  Connect(newer).Exec("PRAGMA user_version = 99");

  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {corrupt, "damaged or not a logbook"},
      {newer, "written by a newer version of the program (logbook version 99; this version "
              "reads up to 2)"},
  };
  for (const auto& c : cases) {
    Status status;
    EXPECT_EQ(Logbook::Open(c.path, status), nullptr) << c.path;
    // Each message starts with "Logbook ", the path and a colon.
    EXPECT_EQ(status.error.rfind("Logbook " + c.path + ": ", 0), 0u) << status.error;
    EXPECT_NE(status.error.find(c.message), std::string::npos) << status.error;
  }
  EXPECT_EQ(test::ReadText(corrupt), std::string(4096, 'x'));
}

TEST(LogbookSafety, AReadOnlyLogbookCanBeListedButNotChanged) {
  TempDir dir;
  const std::string path = dir.file("logbook.sqlite");
  Status status;
  // Creates the file with one flight, then makes it read-only with mode 0444.
  Logbook::Open(path, status)->Record(SomeFlight("aaaaaaaa"), "", Arrival::Downloaded);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  auto logbook = Logbook::Open(path, status);
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_TRUE(logbook->readOnly());
  EXPECT_EQ(logbook->List({}, status).size(), 1u);
  const Status changed = logbook->Record(SomeFlight("bbbbbbbb"), "", Arrival::Downloaded);
  EXPECT_EQ(changed.error, "Logbook " + path + ": read-only; it can be listed but not changed");
  EXPECT_FALSE(logbook->SetNotes(1, "x").ok());
}

TEST(LogbookSafety, ALogbookInUseByAnotherCopyIsReportedAsSuch) {
  TempDir dir;
  const std::string path = dir.file("logbook.sqlite");
  Status status;
  // The 50 ms busy timeout makes the blocked Record give up quickly.
  auto logbook = Logbook::Open(path, status, {.busyTimeoutMs = 50});
  ASSERT_TRUE(status.ok());
  // Another copy is in the middle of a change and holds on to it.
  SqliteDb other = Connect(path);
  // BEGIN IMMEDIATE takes the write lock, and no commit follows until later, so the lock stays
  // held.
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; UPDATE flights SET notes = ''"), SQLITE_OK);

  const Status changed = logbook->Record(SomeFlight("cccccccc"), "", Arrival::Downloaded);
  EXPECT_EQ(changed.error, "Logbook " + path +
                               ": in use by another running copy of the program; try again when "
                               "it has finished");
  // Reading still works meanwhile, and the change goes through afterwards.
  EXPECT_TRUE(logbook->List({}, status).empty());
  // Once the other connection commits, the lock is released and the same Record succeeds.
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  EXPECT_TRUE(logbook->Record(SomeFlight("cccccccc"), "", Arrival::Downloaded).ok());
}

TEST(LogbookFind, TakesAnIdAPathOrTheStartOfAHash) {
  TempDir dir;
  Status status;
  auto logbook = Logbook::Open(dir.file("logbook.sqlite"), status);
  // The scanned file becomes flight 1, and the two recorded hashes get ids 2 and 3.
  test::WriteFlightFile(dir.file("f.kdf"), 5);
  ASSERT_TRUE(ScanFolders(*logbook, {dir.path()}, {}).status.ok());
  ASSERT_TRUE(logbook->Record(SomeFlight("abc123ff"), "", Arrival::Downloaded).ok());
  ASSERT_TRUE(logbook->Record(SomeFlight("abc123ee"), "", Arrival::Downloaded).ok());
  const std::string hash = logbook->Find("1", status)->facts.hash;

  const struct {
    std::string key;
    int64_t id; // 0: not found
    const char* error;
  } cases[] = {
      {"1", 1, ""},
      {dir.file("f.kdf"), 1, ""},
      {hash.substr(0, 6), 1, ""},
      {"abc123f", 2, ""},
      {"abc123", 0, "starts the hash of several flights"},
      {"42", 0, "no flight 42"},
      {"nothing", 0, "no flight 'nothing' in the logbook"},
  };
  for (const auto& c : cases) {
    std::optional<LoggedFlight> found = logbook->Find(c.key, status);
    EXPECT_EQ(found ? found->id : 0, c.id) << c.key;
    // An empty expected message is found in any error text, so those rows check only the id.
    EXPECT_NE(status.error.find(c.error), std::string::npos) << c.key << ": " << status.error;
  }
  // After Forget, its path no longer finds the flight.
  ASSERT_TRUE(logbook->Forget(1).ok());
  EXPECT_FALSE(logbook->Find(dir.file("f.kdf"), status));
}

} // namespace
} // namespace kavro::logbook
