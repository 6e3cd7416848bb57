#pragma once

#include <sqlite3.h>
#include <string>

namespace kavro::logbook {

// The functions of the system's SQLite that the logbook calls. The library
// is loaded the first time a logbook is opened, not when a program starts:
// most runs of kavro never touch the logbook, and loading SQLite binds some
// 1,600 symbols, which was a third of the time `kavro --help` took.
struct SqliteLibrary {
  decltype(&sqlite3_open_v2) open_v2;
  decltype(&sqlite3_close_v2) close_v2;
  decltype(&sqlite3_extended_result_codes) extended_result_codes;
  decltype(&sqlite3_busy_timeout) busy_timeout;
  decltype(&sqlite3_errcode) errcode;
  decltype(&sqlite3_extended_errcode) extended_errcode;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_last_insert_rowid) last_insert_rowid;
  decltype(&sqlite3_prepare_v2) prepare_v2;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_clear_bindings) clear_bindings;
  decltype(&sqlite3_bind_text) bind_text;
  decltype(&sqlite3_bind_int64) bind_int64;
  decltype(&sqlite3_bind_double) bind_double;
  decltype(&sqlite3_bind_null) bind_null;
  decltype(&sqlite3_column_type) column_type;
  decltype(&sqlite3_column_text) column_text;
  decltype(&sqlite3_column_bytes) column_bytes;
  decltype(&sqlite3_column_int64) column_int64;
  decltype(&sqlite3_column_double) column_double;
};

// Loads SQLite once; nullptr when it cannot be loaded, with the reason in
// whyNot ("libsqlite3.so.0: cannot open shared object file...").
const SqliteLibrary* LoadSqlite(std::string* whyNot = nullptr);

// The library, for code that runs only on a connection that LoadSqlite's
// success made possible.
const SqliteLibrary& Sqlite();

} // namespace kavro::logbook
