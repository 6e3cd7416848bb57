#include "logbook/logbook_schema.h"

#include <sqlite3.h>

namespace kavro::logbook {

const std::vector<std::string>& SchemaSteps() {
  static const std::vector<std::string> steps{
      // 1: flights by content, the files that hold them, their motor table.
      R"(
CREATE TABLE flights (
  id INTEGER PRIMARY KEY,
  hash TEXT NOT NULL UNIQUE,
  first_seen TEXT NOT NULL,
  arrived_by TEXT NOT NULL,
  format TEXT NOT NULL,
  rocket TEXT NOT NULL,
  location TEXT NOT NULL,
  launch_date TEXT NOT NULL,
  flight_day TEXT NOT NULL,
  weight REAL NOT NULL,
  weight_units INTEGER NOT NULL,
  motor TEXT NOT NULL,
  apogee_ft REAL,
  apogee_time REAL,
  inertial_apogee_ft REAL,
  max_velocity REAL,
  max_accel REAL,
  drogue_rate REAL,
  main_rate REAL,
  sample_rate REAL,
  file_version INTEGER NOT NULL,
  hardware INTEGER NOT NULL,
  firmware TEXT NOT NULL,
  acc_sensor INTEGER NOT NULL,
  baro_sensor INTEGER NOT NULL,
  summary TEXT NOT NULL,
  estimate TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  tags TEXT NOT NULL DEFAULT ''
);
CREATE TABLE flight_files (
  path TEXT PRIMARY KEY,
  flight_id INTEGER NOT NULL REFERENCES flights(id) ON DELETE CASCADE,
  last_seen TEXT NOT NULL,
  missing INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX flight_files_by_flight ON flight_files(flight_id);
CREATE TABLE motor_rows (
  flight_id INTEGER NOT NULL REFERENCES flights(id) ON DELETE CASCADE,
  row INTEGER NOT NULL,
  cells TEXT NOT NULL,
  PRIMARY KEY (flight_id, row)
);
)",
      // 2: the best estimate's main figures as numbers, to sort and filter
      // by; flights recorded before stay NULL until they are recorded again.
      R"(
ALTER TABLE flights ADD COLUMN estimate_apogee_ft REAL;
ALTER TABLE flights ADD COLUMN estimate_max_velocity REAL;
ALTER TABLE flights ADD COLUMN estimate_motor_class TEXT NOT NULL DEFAULT '';
CREATE INDEX flights_by_rocket ON flights(rocket);
CREATE INDEX flights_by_day ON flights(flight_day);
)",
  };
  return steps;
}

int SchemaVersion(const SqliteDb& db) {
  Statement version(db, "PRAGMA user_version");
  return version.Step() == SQLITE_ROW ? static_cast<int>(version.Int(0)) : -1;
}

Status Migrate(const SqliteDb& db, int targetVersion) {
  const int found = SchemaVersion(db);
  if (found < 0)
    return Status::Fail(db.LastError());
  // Checked before the loop so that a newer file is refused without taking the write lock.
  if (found > CurrentSchemaVersion())
    return Status::Fail("it was written by a newer version of the program (logbook version " +
                        std::to_string(found) + "; this version reads up to " +
                        std::to_string(CurrentSchemaVersion()) + ")");
  // The version is read again inside each write transaction: another copy
  // of the program may have migrated the database meanwhile.
  for (;;) {
    // Each pass takes the write lock, reads the version again and applies one step. From version 0
    // with a target of 2, the first pass runs step 1 and commits, the second runs step 2, and the
    // third finds 2 and commits nothing.
    if (db.Exec("BEGIN IMMEDIATE") != SQLITE_OK)
      return Status::Fail(db.LastError());
    const int version = SchemaVersion(db);
    if (version >= targetVersion)
      return db.Exec("COMMIT") == SQLITE_OK ? Status::Ok() : Status::Fail(db.LastError());
    const int next = version + 1;
    // The step, the version bump and the COMMIT run as one Exec, so when a statement fails the
    // ROLLBACK leaves the version where it was.
    const std::string step = SchemaSteps()[static_cast<size_t>(next - 1)] +
                             "PRAGMA user_version = " + std::to_string(next) + ";COMMIT;";
    if (db.Exec(step) != SQLITE_OK) {
      const std::string error = db.LastError();
      db.Exec("ROLLBACK");
      return Status::Fail("cannot bring it to version " + std::to_string(next) + ": " + error);
    }
  }
}

} // namespace kavro::logbook
