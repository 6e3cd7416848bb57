/*
 * Wraps a SQLite connection and a prepared statement, reaching SQLite only through the function
 * table that Sqlite() returns. SqliteDb owns the connection handle and closes it when destroyed or
 * move-assigned over. Statement is prepared on a connection's handle, then has parameters bound,
 * is stepped, and has columns of the current row read. A connection or statement without a handle
 * answers SQLITE_MISUSE or "no database" from Exec, LastError and Step instead of calling SQLite.
 */
#include "logbook/sqlite_db.h"

#include "logbook/sqlite_library.h"

namespace kavro::logbook {

SqliteDb::~SqliteDb() {
  if (handle_)
    Sqlite().close_v2(handle_);
}

// The current connection is closed before taking over the other's, so each handle has one owner;
// the self check keeps a self-move from closing the handle it would keep.
SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    if (handle_)
      Sqlite().close_v2(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

int SqliteDb::Exec(const std::string& sql) const {
  return handle_ ? Sqlite().exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) : SQLITE_MISUSE;
}

std::string SqliteDb::LastError() const {
  return handle_ ? Sqlite().errmsg(handle_) : "no database";
}

// When db has no connection or preparation fails, statement_ stays null, so prepared() reports
// false and Step returns SQLITE_MISUSE.
Statement::Statement(const SqliteDb& db, std::string_view sql) {
  if (db.get())
    Sqlite().prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
}

Statement::~Statement() {
  if (statement_)
    Sqlite().finalize(statement_);
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may end before the
  // statement is stepped.
  Sqlite().bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                     SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  Sqlite().bind_int64(statement_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  Sqlite().bind_double(statement_, index, value);
  return *this;
}

Statement& Statement::BindNull(int index) {
  Sqlite().bind_null(statement_, index);
  return *this;
}

int Statement::Step() {
  return statement_ ? Sqlite().step(statement_) : SQLITE_MISUSE;
}

int Statement::Run() {
  const int code = Step();
  // A row also counts as success, so Run stops after the first row of a statement that yields
  // rows.
  return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

// Clearing the bindings after the reset means a rerun sees NULL for any parameter it does not bind
// again.
void Statement::Reset() {
  Sqlite().reset(statement_);
  Sqlite().clear_bindings(statement_);
}

std::string Statement::Text(int column) const {
  const unsigned char* text = Sqlite().column_text(statement_, column);
  // The length is taken from column_bytes, so embedded NUL bytes survive; a NULL column gives an
  // empty string.
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(Sqlite().column_bytes(statement_, column)))
              : std::string();
}

int64_t Statement::Int(int column) const {
  return Sqlite().column_int64(statement_, column);
}

double Statement::Real(int column) const {
  return Sqlite().column_double(statement_, column);
}

std::optional<double> Statement::OptionalReal(int column) const {
  // The type is checked first because column_double reads a NULL as 0.0, which would hide the
  // missing value.
  if (Sqlite().column_type(statement_, column) == SQLITE_NULL)
    return std::nullopt;
  return Real(column);
}

} // namespace kavro::logbook
