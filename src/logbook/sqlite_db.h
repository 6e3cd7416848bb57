#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kavro::logbook {

// One open SQLite connection; closes it when it goes.
class SqliteDb {
public:
  SqliteDb() = default;
  explicit SqliteDb(sqlite3* handle) : handle_(handle) {}
  ~SqliteDb();
  SqliteDb(SqliteDb&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  SqliteDb& operator=(SqliteDb&& other) noexcept;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  sqlite3* get() const { return handle_; }
  // Runs statements that return no rows; the result code of the first that
  // fails, or SQLITE_OK.
  int Exec(const std::string& sql) const;
  // SQLite's message for the last failure on this connection.
  std::string LastError() const;

private:
  sqlite3* handle_ = nullptr;
};

// A prepared statement with its parameters bound from 1 upward, stepped row
// by row.
class Statement {
public:
  Statement(const SqliteDb& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return statement_ != nullptr; }
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, double value);
  Statement& BindNull(int index);
  // SQLITE_ROW while a row is there, SQLITE_DONE at the end, else an error.
  int Step();
  // Steps a statement that returns no rows; its result code.
  int Run();
  void Reset();

  std::string Text(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  std::optional<double> OptionalReal(int column) const;

private:
  sqlite3_stmt* statement_ = nullptr;
};

} // namespace kavro::logbook
