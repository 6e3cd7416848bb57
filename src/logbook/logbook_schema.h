#pragma once

#include <string>
#include <vector>

#include "core/status.h"
#include "logbook/sqlite_db.h"

namespace kavro::logbook {

// The schema as an ordered list of steps: step N (from 1) turns a database
// of version N - 1 into version N. A database records its version in
// PRAGMA user_version; a new step is only ever appended.
const std::vector<std::string>& SchemaSteps();
inline int CurrentSchemaVersion() {
  return static_cast<int>(SchemaSteps().size());
}

// The version the database says it has (0 for a new, empty one).
int SchemaVersion(const SqliteDb& db);

// Applies the steps the database lacks, up to targetVersion, each in a
// transaction of its own with the new version number, so that a failure
// leaves the database at the last complete version. A database newer than
// this program knows is refused.
Status Migrate(const SqliteDb& db, int targetVersion = CurrentSchemaVersion());

} // namespace kavro::logbook
