/*
 * Loads the system SQLite with dlopen on first use and resolves each function the logbook calls
 * into a SqliteLibrary table. Load runs once, through the function-local static in TheLibrary, so
 * its outcome (success, or the first reason for failure) is shared by every later call. LoadSqlite
 * hands that outcome to callers that can report a failure, while Sqlite() serves code that already
 * holds a connection and aborts if loading failed.
 */
#include "logbook/sqlite_library.h"

#include <cstdlib>
#include <dlfcn.h>

namespace kavro::logbook {
namespace {

// The run-time name of Debian's libsqlite3-0, the package the logbook needs.
constexpr const char* kSqliteSoname = "libsqlite3.so.0";

struct Loaded {
  SqliteLibrary library{};
  bool ok = false;
  std::string whyNot;
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& slot, std::string& whyNot) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  // Only the first missing symbol is named: later misses find whyNot already filled.
  if (slot == nullptr && whyNot.empty())
    whyNot = std::string(kSqliteSoname) + " has no " + name;
  return slot != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // The library stays loaded for the life of the process: connections may
  // be closed by static destructors.
  void* handle = ::dlopen(kSqliteSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    // dlerror can return null, in which case the library's name alone stands as the reason.
    loaded.whyNot = error ? error : kSqliteSoname;
    return loaded;
  }
  SqliteLibrary& l = loaded.library;
  std::string& why = loaded.whyNot;
  // Bitwise & instead of && runs every Resolve even after a miss, so ok is true only when all 23
  // symbols resolved.
  loaded.ok = Resolve(handle, "sqlite3_open_v2", l.open_v2, why) &
              Resolve(handle, "sqlite3_close_v2", l.close_v2, why) &
              Resolve(handle, "sqlite3_extended_result_codes", l.extended_result_codes, why) &
              Resolve(handle, "sqlite3_busy_timeout", l.busy_timeout, why) &
              Resolve(handle, "sqlite3_errcode", l.errcode, why) &
              Resolve(handle, "sqlite3_extended_errcode", l.extended_errcode, why) &
              Resolve(handle, "sqlite3_errmsg", l.errmsg, why) &
              Resolve(handle, "sqlite3_exec", l.exec, why) &
              Resolve(handle, "sqlite3_last_insert_rowid", l.last_insert_rowid, why) &
              Resolve(handle, "sqlite3_prepare_v2", l.prepare_v2, why) &
              Resolve(handle, "sqlite3_finalize", l.finalize, why) &
              Resolve(handle, "sqlite3_step", l.step, why) &
              Resolve(handle, "sqlite3_reset", l.reset, why) &
              Resolve(handle, "sqlite3_clear_bindings", l.clear_bindings, why) &
              Resolve(handle, "sqlite3_bind_text", l.bind_text, why) &
              Resolve(handle, "sqlite3_bind_int64", l.bind_int64, why) &
              Resolve(handle, "sqlite3_bind_double", l.bind_double, why) &
              Resolve(handle, "sqlite3_bind_null", l.bind_null, why) &
              Resolve(handle, "sqlite3_column_type", l.column_type, why) &
              Resolve(handle, "sqlite3_column_text", l.column_text, why) &
              Resolve(handle, "sqlite3_column_bytes", l.column_bytes, why) &
              Resolve(handle, "sqlite3_column_int64", l.column_int64, why) &
              Resolve(handle, "sqlite3_column_double", l.column_double, why);
  return loaded;
}

const Loaded& TheLibrary() {
  // Initialising a function-local static is thread-safe in C++, so concurrent first callers wait
  // for a single Load; the dlopen handle is never closed.
  static const Loaded loaded = Load();
  return loaded;
}

} // namespace

const SqliteLibrary* LoadSqlite(std::string* whyNot) {
  const Loaded& loaded = TheLibrary();
  // whyNot is written only on failure and left as it was on success.
  if (!loaded.ok && whyNot != nullptr)
    *whyNot = loaded.whyNot;
  return loaded.ok ? &loaded.library : nullptr;
}

const SqliteLibrary& Sqlite() {
  const SqliteLibrary* library = LoadSqlite();
  // Every caller holds a connection, which only a loaded library can give.
  if (library == nullptr)
    std::abort();
  return *library;
}

} // namespace kavro::logbook
