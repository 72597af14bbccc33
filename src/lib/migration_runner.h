#pragma once
// Applies the schema migrations to one SQLite database and keeps their
// bookkeeping inside it. Free of any UI code, so it is tested on plain files.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "schema_migration.h"

namespace tamsel {

inline constexpr const char* kMigrationsTable = "_tamsel_migrations";

struct MigrationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checksum recorded for a script (64-bit FNV-1a of its exact bytes, as hex).
std::string migration_checksum(const std::string& script);

// Brings the database to the newest version of `migrations`. Refuses (throws
// MigrationError) on a version recorded as failed, on a recorded version that
// the list does not know, and on a recorded checksum that differs from the
// list's script. All pending versions, their bookkeeping rows and the
// bookkeeping table itself are committed together or not at all: a refused or
// failing database is left byte for byte as it was, its write-ahead log
// included (the connection is then set not to merge it when closed).
void apply_migrations(sqlite3* db, const std::vector<SchemaMigration>& migrations);

}  // namespace tamsel
