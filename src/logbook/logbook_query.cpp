/*
 * Reads flights back out of the logbook: it lists them with a filter and a sort order, loads one
 * by id, and finds one by path, id or hash prefix. ReadFlight turns one row selected with
 * kFlightColumns into a LoggedFlight, so every SELECT here must use that column list in that
 * order. Files and motor rows come from their own tables and are attached afterwards. The sort
 * fields are a fixed table whose ORDER BY text is spliced into the query, and SortFields exposes
 * their names.
 */
#include <algorithm>
#include <filesystem>
#include <map>

#include <sqlite3.h>

#include "logbook/logbook.h"

namespace kavro::logbook {
namespace {

constexpr const char* kFlightColumns = R"(id, hash, first_seen, arrived_by, format, rocket,
  location, launch_date, flight_day, weight, weight_units, motor, apogee_ft, apogee_time,
  inertial_apogee_ft, max_velocity, max_accel, drogue_rate, main_rate, sample_rate, file_version,
  hardware, firmware, acc_sensor, baro_sensor, summary, estimate, estimate_apogee_ft,
  estimate_max_velocity, estimate_motor_class, notes, tags)";

// The shortest hash prefix a user may give, so that a number is not taken
// for one by chance.
constexpr size_t kShortestHashPrefix = 6;

// Maps a sort name a user may give to its ORDER BY text. Each text ends in id, so ties always come
// out in one stable order.
struct SortField {
  const char* name;
  const char* orderBy;
};
// In SQL, IS NULL sorts false (0) before true (1), so flights without a figure come last while the
// rest run highest first.
constexpr SortField kSortFields[] = {
    {"date", "flight_day, id"},
    {"rocket", "rocket COLLATE NOCASE, flight_day, id"},
    {"location", "location COLLATE NOCASE, flight_day, id"},
    {"motor", "motor COLLATE NOCASE, flight_day, id"},
    {"apogee", "apogee_ft IS NULL, apogee_ft DESC, id"},
    {"velocity", "max_velocity IS NULL, max_velocity DESC, id"},
    {"rate", "sample_rate DESC, id"},
    {"id", "id"},
    {"seen", "first_seen, id"},
};

LoggedFlight ReadFlight(const Statement& row) {
  LoggedFlight flight;
  flight.id = row.Int(0);
  FlightFacts& f = flight.facts;
  f.hash = row.Text(1);
  flight.firstSeen = row.Text(2);
  flight.arrivedBy = row.Text(3);
  f.format = row.Text(4);
  f.rocket = row.Text(5);
  f.location = row.Text(6);
  f.launchDate = row.Text(7);
  f.flightDay = row.Text(8);
  f.weight = row.Real(9);
  f.weightUnits = static_cast<int>(row.Int(10));
  f.motor = row.Text(11);
  // Columns 12 to 19 are the eight optional figures, in kFlightColumns order; the loop leaves
  // column at 20, where file_version is read.
  int column = 12;
  for (std::optional<double>* figure :
       {&f.apogeeFt, &f.apogeeTime, &f.inertialApogeeFt, &f.maxVelocity, &f.maxAccel, &f.drogueRate,
        &f.mainRate, &f.sampleRate})
    *figure = row.OptionalReal(column++);
  f.fileVersion = static_cast<int>(row.Int(20));
  f.hardware = static_cast<int>(row.Int(21));
  f.firmware = row.Text(22);
  f.accSensor = static_cast<int>(row.Int(23));
  f.baroSensor = static_cast<int>(row.Int(24));
  f.summary = row.Text(25);
  f.estimate = row.Text(26);
  f.estimateApogeeFt = row.OptionalReal(27);
  f.estimateMaxVelocity = row.OptionalReal(28);
  f.estimateMotorClass = row.Text(29);
  flight.notes = row.Text(30);
  flight.tags = row.Text(31);
  return flight;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The text after the last newline is always a final piece: a, newline, b gives two lines, and
  // text with no newline, the empty string included, gives one.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

bool AllDigits(const std::string& text, bool hex) {
  // Only lower-case hex letters count, and the empty string is not all digits.
  return !text.empty() && std::all_of(text.begin(), text.end(), [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
  });
}

} // namespace

bool LoggedFlight::missing() const {
  return !files.empty() &&
         std::all_of(files.begin(), files.end(), [](const LoggedFile& f) { return f.missing; });
}

std::string LoggedFlight::path() const {
  for (const LoggedFile& file : files)
    if (!file.missing)
      return file.path;
  return files.empty() ? std::string() : files.front().path;
}

const std::vector<std::string>& SortFields() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const SortField& field : kSortFields)
      list.emplace_back(field.name);
    return list;
  }();
  return names;
}

std::vector<LoggedFlight> Logbook::List(const FlightQuery& query, Status& status) const {
  // The sort name is checked against the table before its ORDER BY text goes into the SQL, so only
  // those fixed texts ever reach the query.
  const auto field = std::find_if(std::begin(kSortFields), std::end(kSortFields),
                                  [&](const SortField& f) { return query.sort == f.name; });
  if (field == std::end(kSortFields)) {
    status = Status::Fail("cannot sort by '" + query.sort + "'");
    return {};
  }
  // An empty filter value makes its OR true, so "" means no filter. flight_day in YYYY-MM-DD form
  // compares as text in date order.
  Statement select(db_, std::string("SELECT ") + kFlightColumns +
                            " FROM flights WHERE (?1 = '' OR rocket = ?1 COLLATE NOCASE)"
                            " AND (?2 = '' OR flight_day >= ?2) ORDER BY " +
                            field->orderBy);
  select.Bind(1, query.rocket).Bind(2, query.since);
  std::vector<LoggedFlight> flights;
  // Maps a flight id to its place in flights, so each file row can be handed to its flight in one
  // pass.
  std::map<int64_t, size_t> index;
  int code;
  while ((code = select.Step()) == SQLITE_ROW) {
    flights.push_back(ReadFlight(select));
    index[flights.back().id] = flights.size() - 1;
  }
  if (code != SQLITE_DONE) {
    status = Failure("reading the flights");
    return {};
  }
  // Every file row is read, and rows of flights the filter left out are dropped. Rowid order keeps
  // each flight's files in the order they were attached, which path() relies on to pick the first
  // file.
  Statement files(db_, "SELECT flight_id, path, last_seen, missing FROM flight_files ORDER BY "
                       "flight_id, rowid");
  while ((code = files.Step()) == SQLITE_ROW)
    if (auto found = index.find(files.Int(0)); found != index.end())
      flights[found->second].files.push_back({files.Text(1), files.Text(2), files.Int(3) != 0});
  status = code == SQLITE_DONE ? Status::Ok() : Failure("reading the flights' files");
  return flights;
}

std::optional<LoggedFlight> Logbook::Load(int64_t id, Status& status) const {
  Statement select(db_, std::string("SELECT ") + kFlightColumns + " FROM flights WHERE id = ?");
  select.Bind(1, id);
  // Any result but a row, a database error included, is reported as no such flight.
  if (select.Step() != SQLITE_ROW) {
    status = Status::Fail("no flight " + std::to_string(id) + " in the logbook");
    return std::nullopt;
  }
  LoggedFlight flight = ReadFlight(select);
  Statement files(db_, "SELECT path, last_seen, missing FROM flight_files WHERE flight_id = ? "
                       "ORDER BY rowid");
  files.Bind(1, id);
  while (files.Step() == SQLITE_ROW)
    flight.files.push_back({files.Text(0), files.Text(1), files.Int(2) != 0});
  // Each row's cells were joined with newlines when recorded and are split back here.
  Statement rows(db_, "SELECT row, cells FROM motor_rows WHERE flight_id = ? ORDER BY row");
  rows.Bind(1, id);
  while (rows.Step() == SQLITE_ROW)
    flight.facts.motorRows.emplace_back(static_cast<int>(rows.Int(0)), SplitLines(rows.Text(1)));
  status = Status::Ok();
  return flight;
}

std::optional<LoggedFlight> Logbook::Find(const std::string& key, Status& status) const {
  // A path first: a file may be named like a number.
  Statement byPath(db_, "SELECT flight_id FROM flight_files WHERE path = ? OR path = ?");
  // The key is tried both as given and in its logbook form, so a relative path finds a file logged
  // by its absolute name.
  byPath.Bind(1, key).Bind(2, LogbookPath(key));
  if (byPath.Step() == SQLITE_ROW)
    return Load(byPath.Int(0), status);
  // A key of up to five decimal digits is an id, so 42 loads flight 42. Six or more digits never
  // reach this branch; they go to the hash-prefix test below.
  if (AllDigits(key, false) && key.size() < kShortestHashPrefix)
    return Load(std::stoll(key), status);
  if (AllDigits(key, true) && key.size() >= kShortestHashPrefix) {
    // LIMIT 2 is enough to tell one match from several.
    Statement byHash(db_, "SELECT id FROM flights WHERE substr(hash, 1, ?) = ? LIMIT 2");
    byHash.Bind(1, static_cast<int64_t>(key.size())).Bind(2, key);
    std::vector<int64_t> ids;
    while (byHash.Step() == SQLITE_ROW)
      ids.push_back(byHash.Int(0));
    if (ids.size() == 1)
      return Load(ids.front(), status);
    if (ids.size() > 1) {
      status = Status::Fail("'" + key + "' starts the hash of several flights; give more digits");
      return std::nullopt;
    }
  }
  status = Status::Fail("no flight '" + key + "' in the logbook (give its id, a path of its " +
                        "file or the start of its hash)");
  return std::nullopt;
}

} // namespace kavro::logbook
