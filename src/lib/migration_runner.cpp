#include "migration_runner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>

#include "sqlite_statement.h"

namespace tamsel {

namespace {

std::string sqlite_error(sqlite3* db) { return sqlite3_errmsg(db); }

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : sqlite_error(db);
    sqlite3_free(message);
    throw MigrationError(text);
  }
}

SqliteStatement prepare(sqlite3* db, const char* sql) {
  SqliteStatement statement;
  if (sqlite3_prepare_v2(db, sql, -1, statement.out(), nullptr) != SQLITE_OK) throw MigrationError(sqlite_error(db));
  return statement;
}

struct AppliedVersion {
  bool success;
  std::string checksum;
};

std::map<std::int64_t, AppliedVersion> read_applied(sqlite3* db) {
  std::map<std::int64_t, AppliedVersion> applied;
  SqliteStatement query = prepare(db, "SELECT version, success, checksum FROM _tamsel_migrations ORDER BY version");
  int rc;
  while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
    const auto* checksum = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 2));
    applied[sqlite3_column_int64(query.get(), 0)] = {sqlite3_column_int(query.get(), 1) != 0, checksum ? checksum : ""};
  }
  if (rc != SQLITE_DONE) throw MigrationError(sqlite_error(db));
  return applied;
}

void record_version(sqlite3* db, const SchemaMigration& m) {
  SqliteStatement insert = prepare(db,
                                   "INSERT INTO _tamsel_migrations (version, description, success, checksum, "
                                   "execution_time) VALUES (?1, ?2, 1, ?3, -1)");
  const std::string checksum = migration_checksum(m.script);
  sqlite3_bind_int64(insert.get(), 1, m.version);
  sqlite3_bind_text(insert.get(), 2, m.description.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert.get(), 3, checksum.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) throw MigrationError(sqlite_error(db));
}

void record_execution_time(sqlite3* db, std::int64_t version, std::int64_t nanoseconds) {
  SqliteStatement update = prepare(db, "UPDATE _tamsel_migrations SET execution_time = ?1 WHERE version = ?2");
  sqlite3_bind_int64(update.get(), 1, nanoseconds);
  sqlite3_bind_int64(update.get(), 2, version);
  if (sqlite3_step(update.get()) != SQLITE_DONE) throw MigrationError(sqlite_error(db));
}

void run_version(sqlite3* db, const SchemaMigration& m) {
  const auto started = std::chrono::steady_clock::now();
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, m.script);
    record_version(db, m);
    exec(db, "COMMIT");
  } catch (const MigrationError& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw MigrationError("migration " + std::to_string(m.version) + " (" + m.description +
                         ") failed: " + e.what());
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  record_execution_time(db, m.version,
                        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

}  // namespace

std::string migration_checksum(const std::string& script) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : script) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void apply_migrations(sqlite3* db, const std::vector<SchemaMigration>& migrations) {
  exec(db,
       "CREATE TABLE IF NOT EXISTS _tamsel_migrations ("
       " version INTEGER PRIMARY KEY,"
       " description TEXT NOT NULL,"
       " installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
       " success INTEGER NOT NULL,"
       " checksum TEXT NOT NULL,"
       " execution_time INTEGER NOT NULL)");

  const auto applied = read_applied(db);
  std::map<std::int64_t, const SchemaMigration*> known;
  for (const auto& m : migrations) known[m.version] = &m;

  for (const auto& [version, row] : applied) {
    if (!row.success)
      throw MigrationError("migration " + std::to_string(version) +
                           " was previously applied but is recorded as failed");
    if (!known.count(version))
      throw MigrationError("migration " + std::to_string(version) +
                           " was previously applied but is missing in the resolved migrations");
  }
  // Every recorded version is checked before anything runs, so a refused
  // database is left exactly as it was.
  for (const auto& m : migrations) {
    auto found = applied.find(m.version);
    if (found != applied.end() && found->second.checksum != migration_checksum(m.script))
      throw MigrationError("migration " + std::to_string(m.version) +
                           " was previously applied but has been modified");
  }
  for (const auto& m : migrations) {
    if (!applied.count(m.version)) run_version(db, m);
  }
}

}  // namespace tamsel
