/*
 * Makes every change to the logbook, each in its own write transaction that is rolled back unless
 * committed. Record and RecordKnownFile find a flight by its content hash, insert it when it is
 * new, then attach the file path through AttachPath. MarkMissingUnder, Forget and the note and tag
 * setters change rows that already exist. Each change first refuses on a read-only logbook through
 * WritableCheck and turns any SQLite failure into a Status through Failure. Record and
 * RecordKnownFile store paths in LogbookPath form, so one file has one row.
 */
#include <chrono>
#include <filesystem>

#include <fmt/chrono.h>

#include "logbook/logbook.h"
#include "logbook/sqlite_library.h"

namespace kavro::logbook {
namespace {

namespace fs = std::filesystem;

// A write transaction that is rolled back unless committed.
class Transaction {
public:
  explicit Transaction(const SqliteDb& db) : db_(db) {
    // BEGIN IMMEDIATE takes the write lock at once, so another copy of the program cannot race the
    // lookup and insert that follow; the wait for the lock is bounded by the busy timeout set at
    // open.
    begun_ = db_.Exec("BEGIN IMMEDIATE") == SQLITE_OK;
  }
  ~Transaction() {
    if (begun_)
      db_.Exec("ROLLBACK");
  }
  bool begun() const { return begun_; }
  bool Commit() {
    // A failed COMMIT leaves begun_ set so the destructor rolls back; a successful one clears it
    // so nothing is undone.
    begun_ = db_.Exec("COMMIT") != SQLITE_OK && begun_;
    return !begun_;
  }

private:
  const SqliteDb& db_;
  bool begun_ = false;
};

std::string Now() {
  // The time is UTC to the second, as YYYY-MM-DDTHH:MM:SSZ, which sorts as text in time order.
  return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::time_point_cast<std::chrono::seconds>(
                                                  std::chrono::system_clock::now()));
}

void BindOptional(Statement& statement, int index, const std::optional<double>& value) {
  if (value)
    statement.Bind(index, *value);
  else
    statement.BindNull(index);
}

std::optional<int64_t> FlightOfHash(const SqliteDb& db, const std::string& hash) {
  Statement find(db, "SELECT id FROM flights WHERE hash = ?");
  find.Bind(1, hash);
  if (find.Step() == SQLITE_ROW)
    return find.Int(0);
  return std::nullopt;
}

int InsertFlight(const SqliteDb& db, const FlightFacts& f, Arrival arrival, int64_t& id) {
  // The 29 placeholders match the bindings below one to one; notes and tags are left to their
  // column defaults of empty text.
  Statement insert(db, R"(INSERT INTO flights (hash, first_seen, arrived_by, format, rocket,
    location, launch_date, flight_day, weight, weight_units, motor, apogee_ft, apogee_time,
    inertial_apogee_ft, max_velocity, max_accel, drogue_rate, main_rate, sample_rate,
    file_version, hardware, firmware, acc_sensor, baro_sensor, summary, estimate,
    estimate_apogee_ft, estimate_max_velocity, estimate_motor_class)
    VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?))");
  insert.Bind(1, f.hash).Bind(2, Now()).Bind(3, ArrivalName(arrival)).Bind(4, f.format);
  insert.Bind(5, f.rocket).Bind(6, f.location).Bind(7, f.launchDate).Bind(8, f.flightDay);
  insert.Bind(9, f.weight).Bind(10, int64_t{f.weightUnits}).Bind(11, f.motor);
  // Placeholders 12 to 19 take the eight optional figures in the same order ReadFlight reads them,
  // and an absent figure is stored as NULL.
  int column = 12;
  for (const std::optional<double>* figure :
       {&f.apogeeFt, &f.apogeeTime, &f.inertialApogeeFt, &f.maxVelocity, &f.maxAccel, &f.drogueRate,
        &f.mainRate, &f.sampleRate})
    BindOptional(insert, column++, *figure);
  insert.Bind(20, int64_t{f.fileVersion}).Bind(21, int64_t{f.hardware}).Bind(22, f.firmware);
  insert.Bind(23, int64_t{f.accSensor}).Bind(24, int64_t{f.baroSensor});
  insert.Bind(25, f.summary).Bind(26, f.estimate);
  BindOptional(insert, 27, f.estimateApogeeFt);
  BindOptional(insert, 28, f.estimateMaxVelocity);
  insert.Bind(29, f.estimateMotorClass);
  if (const int code = insert.Run(); code != SQLITE_OK)
    return code;
  // The new flight's id comes from the insert just run on this connection.
  id = Sqlite().last_insert_rowid(db.get());
  Statement row(db, "INSERT INTO motor_rows (flight_id, row, cells) VALUES (?,?,?)");
  for (const auto& [index, cells] : f.motorRows) {
    // Cells are joined with newlines, so cells A and B become A, newline, B, and Load splits them
    // back.
    std::string joined;
    for (size_t i = 0; i < cells.size(); ++i)
      joined += (i ? "\n" : "") + cells[i];
    row.Reset();
    row.Bind(1, id).Bind(2, int64_t{index}).Bind(3, joined);
    if (const int code = row.Run(); code != SQLITE_OK)
      return code;
  }
  return SQLITE_OK;
}

// Gives the path to the flight; a path of the flight whose file is gone
// is dropped, as the file now lives at the new path.
int AttachPath(const SqliteDb& db, int64_t id, const std::string& path) {
  if (path.empty())
    return SQLITE_OK;
  // The flight's other paths are gathered first and deleted only after this SELECT has finished. A
  // path whose existence cannot be checked counts as gone.
  Statement paths(db, "SELECT path FROM flight_files WHERE flight_id = ? AND path <> ?");
  paths.Bind(1, id).Bind(2, path);
  std::vector<std::string> gone;
  while (paths.Step() == SQLITE_ROW) {
    std::error_code error;
    if (!fs::exists(paths.Text(0), error))
      gone.push_back(paths.Text(0));
  }
  Statement drop(db, "DELETE FROM flight_files WHERE path = ?");
  for (const std::string& old : gone) {
    drop.Reset();
    drop.Bind(1, old);
    if (const int code = drop.Run(); code != SQLITE_OK)
      return code;
  }
  // The upsert moves a path already logged for another flight to this one, refreshes last_seen and
  // clears its missing mark.
  Statement attach(db, R"(INSERT INTO flight_files (path, flight_id, last_seen, missing)
    VALUES (?, ?, ?, 0) ON CONFLICT(path) DO UPDATE SET flight_id = excluded.flight_id,
    last_seen = excluded.last_seen, missing = 0)");
  attach.Bind(1, path).Bind(2, id).Bind(3, Now());
  return attach.Run();
}

} // namespace

std::string LogbookPath(const std::string& path) {
  if (path.empty())
    return path;
  std::error_code error;
  // If the absolute path cannot be built, the path is normalized as given. With /data as the
  // working folder, logs/../a.fl becomes /data/a.fl.
  const fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

std::string_view ArrivalName(Arrival arrival) {
  switch (arrival) {
  case Arrival::Opened:
    return "opened";
  case Arrival::Downloaded:
    return "downloaded";
  case Arrival::Imported:
    return "imported";
  case Arrival::Saved:
    return "saved";
  case Arrival::Scanned:
    return "scanned";
  }
  // Reached only by a value outside the enum.
  return "";
}

Status Logbook::Record(const FlightFacts& facts, const std::string& path, Arrival arrival,
                       int64_t* id) {
  if (Status writable = WritableCheck(); !writable.ok())
    return writable;
  Transaction transaction(db_);
  if (!transaction.begun())
    return Failure("recording a flight");
  int64_t flight = 0;
  int code = SQLITE_OK;
  // A known hash means the same content is already logged, so only the path is added and the
  // flight keeps its first arrival.
  if (std::optional<int64_t> known = FlightOfHash(db_, facts.hash))
    flight = *known;
  else
    code = InsertFlight(db_, facts, arrival, flight);
  if (code == SQLITE_OK)
    code = AttachPath(db_, flight, LogbookPath(path));
  if (code != SQLITE_OK || !transaction.Commit())
    return Failure("recording " + (path.empty() ? std::string("a flight") : path));
  if (id)
    *id = flight;
  return Status::Ok();
}

Status Logbook::RecordKnownFile(const std::string& hash, const std::string& path, bool& known) {
  known = false;
  if (Status writable = WritableCheck(); !writable.ok())
    return writable;
  Transaction transaction(db_);
  if (!transaction.begun())
    return Failure("recording " + path);
  const std::optional<int64_t> flight = FlightOfHash(db_, hash);
  // An unknown hash returns with nothing written, and the transaction's destructor rolls back the
  // empty transaction.
  if (!flight)
    return Status::Ok();
  if (AttachPath(db_, *flight, LogbookPath(path)) != SQLITE_OK || !transaction.Commit())
    return Failure("recording " + path);
  known = true;
  return Status::Ok();
}

Status Logbook::MarkMissingUnder(const std::string& folder) {
  if (Status writable = WritableCheck(); !writable.ok())
    return writable;
  Transaction transaction(db_);
  if (!transaction.begun())
    return Failure("marking missing files");
  // The trailing slash keeps the folder /a/b from matching files of /a/bc.
  std::string prefix = LogbookPath(folder);
  if (!prefix.ends_with('/'))
    prefix += '/';
  Statement under(db_, "SELECT path FROM flight_files WHERE substr(path, 1, ?) = ?");
  under.Bind(1, static_cast<int64_t>(prefix.size())).Bind(2, prefix);
  Statement mark(db_, "UPDATE flight_files SET missing = ? WHERE path = ?");
  while (under.Step() == SQLITE_ROW) {
    std::error_code error;
    const std::string path = under.Text(0);
    mark.Reset();
    // Files found again get their missing mark cleared, so a file that was put back no longer
    // counts as missing.
    mark.Bind(1, int64_t{fs::exists(path, error) ? 0 : 1}).Bind(2, path);
    if (mark.Run() != SQLITE_OK)
      return Failure("marking missing files");
  }
  if (!transaction.Commit())
    return Failure("marking missing files");
  return Status::Ok();
}

Status Logbook::Forget(int64_t id) {
  if (Status writable = WritableCheck(); !writable.ok())
    return writable;
  Transaction transaction(db_);
  // With foreign keys on, deleting the flight also removes its files and motor rows by cascade.
  Statement forget(db_, "DELETE FROM flights WHERE id = ?");
  forget.Bind(1, id);
  if (!transaction.begun() || forget.Run() != SQLITE_OK || !transaction.Commit())
    return Failure("forgetting a flight");
  return Status::Ok();
}

Status Logbook::SetNotes(int64_t id, const std::string& notes) {
  return SetText(id, "notes", notes);
}

Status Logbook::SetTags(int64_t id, const std::string& tags) {
  return SetText(id, "tags", tags);
}

Status Logbook::SetText(int64_t id, const char* column, const std::string& text) {
  if (Status writable = WritableCheck(); !writable.ok())
    return writable;
  Transaction transaction(db_);
  // The column name is put into the SQL text because names cannot be bound; it comes only from
  // SetNotes and SetTags.
  Statement set(db_, std::string("UPDATE flights SET ") + column + " = ? WHERE id = ?");
  set.Bind(1, text).Bind(2, id);
  if (!transaction.begun() || set.Run() != SQLITE_OK || !transaction.Commit())
    return Failure(std::string("writing the ") + column);
  return Status::Ok();
}

} // namespace kavro::logbook
