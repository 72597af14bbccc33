/*
 * Brings a database's schema up to the caller's list of migrations. It first reads which versions
 * the database records and refuses when record and list disagree, then runs the missing scripts
 * and records them in a single transaction. SQLite failures travel as MigrationError up to
 * apply_migrations, which settles how a log that was already there is treated on close and throws
 * on.
 */
#include "migration_runner.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

#include "sqlite_statement.h"

namespace tamsel {

namespace {

std::string sqlite_error(sqlite3* db) { return sqlite3_errmsg(db); }

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied and freed before the throw; when there is
    // none, the connection's last error serves.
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

bool has_bookkeeping_table(sqlite3* db) {
  SqliteStatement query = prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  // SQLITE_STATIC makes SQLite keep the pointer and not a copy, so the name must outlive the
  // statement. The other statements here spell the table's name out, and the constant has to agree
  // with them.
  sqlite3_bind_text(query.get(), 1, kMigrationsTable, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(query.get());
  // An error must not pass for a missing table: every version would then look pending and its
  // script would run again.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw MigrationError(sqlite_error(db));
  return rc == SQLITE_ROW;
}

// Read without writing anything: a database that has never been migrated
// has no bookkeeping table yet.
std::map<std::int64_t, AppliedVersion> read_applied(sqlite3* db) {
  std::map<std::int64_t, AppliedVersion> applied;
  if (!has_bookkeeping_table(db)) return applied;
  SqliteStatement query = prepare(db, "SELECT version, success, checksum FROM _tamsel_migrations ORDER BY version");
  int rc;
  while ((rc = sqlite3_step(query.get())) == SQLITE_ROW) {
    // SQLite's text pointer is good only until the next step, so the text is copied into the map
    // within this round.
    const auto* checksum = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 2));
    applied[sqlite3_column_int64(query.get(), 0)] = {sqlite3_column_int(query.get(), 1) != 0, checksum ? checksum : ""};
  }
  if (rc != SQLITE_DONE) throw MigrationError(sqlite_error(db));
  return applied;
}

// Refuses a database whose record the list does not match, before anything runs.
void check_recorded(const std::map<std::int64_t, AppliedVersion>& applied,
                    const std::vector<SchemaMigration>& migrations) {
  std::map<std::int64_t, const SchemaMigration*> known;
  for (const auto& m : migrations) known[m.version] = &m;
  for (const auto& [version, row] : applied) {
    // record_version writes only 1, and a failed run rolls its rows back, so run_pending leaves no
    // row with 0 behind.
    if (!row.success)
      throw MigrationError("migration " + std::to_string(version) +
                           " was previously applied but is recorded as failed");
    if (!known.count(version))
      throw MigrationError("migration " + std::to_string(version) +
                           " was previously applied but is missing in the resolved migrations");
  }
  for (const auto& m : migrations) {
    auto found = applied.find(m.version);
    // Versions without a row are left for the pending list. The checksum covers the script alone:
    // a new description passes, while one added space in an applied script is refused.
    if (found != applied.end() && found->second.checksum != migration_checksum(m.script))
      throw MigrationError("migration " + std::to_string(m.version) + " was previously applied but has been modified");
  }
}

void record_version(sqlite3* db, const SchemaMigration& m, std::int64_t nanoseconds) {
  SqliteStatement insert = prepare(db,
                                   "INSERT INTO _tamsel_migrations (version, description, success, checksum, "
                                   "execution_time) VALUES (?1, ?2, 1, ?3, ?4)");
  const std::string checksum = migration_checksum(m.script);
  sqlite3_bind_int64(insert.get(), 1, m.version);
  sqlite3_bind_text(insert.get(), 2, m.description.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert.get(), 3, checksum.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(insert.get(), 4, nanoseconds);
  // The version is the table's primary key, so a version listed twice fails here on its second
  // insert and undoes the whole run.
  if (sqlite3_step(insert.get()) != SQLITE_DONE) throw MigrationError(sqlite_error(db));
}

void run_version(sqlite3* db, const SchemaMigration& m) {
  const auto started = std::chrono::steady_clock::now();
  try {
    exec(db, m.script);
  } catch (const MigrationError& e) {
    // The caught text names only SQLite's reason, so the version and description are added to show
    // which script failed.
    throw MigrationError("migration " + std::to_string(m.version) + " (" + m.description + ") failed: " + e.what());
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  record_version(db, m, std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

// Every pending version, with the bookkeeping table when it is new, in one
// transaction. Its pages stay in memory until the commit (no spill): a
// rollback then leaves the file and its write-ahead log byte for byte as they
// were, not only the same rows.
void run_pending(sqlite3* db, const std::vector<const SchemaMigration*>& pending) {
  exec(db, "PRAGMA cache_spill = OFF");
  // IMMEDIATE takes the write lock now, so a database that another connection is writing to fails
  // here and not halfway through the scripts.
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db,
         "CREATE TABLE IF NOT EXISTS _tamsel_migrations ("
         " version INTEGER PRIMARY KEY,"
         " description TEXT NOT NULL,"
         " installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
         " success INTEGER NOT NULL,"
         " checksum TEXT NOT NULL,"
         " execution_time INTEGER NOT NULL)");
    // Scripts run in the order of the list, not sorted by version. They must not hold a COMMIT of
    // their own, which would end the shared transaction and make the earlier steps permanent.
    for (const SchemaMigration* m : pending) run_version(db, *m);
    exec(db, "COMMIT");
  } catch (const MigrationError&) {
    // Called directly and not through exec, which could throw: SQLite may already have rolled back
    // by itself, and the error from that must not replace the one being passed on.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_spill = ON", nullptr, nullptr, nullptr);
    throw;
  }
  exec(db, "PRAGMA cache_spill = ON");
}

// Whether the database has a write-ahead log on disk, looked at before the
// first statement opens (and so creates) one.
bool has_write_ahead_log(sqlite3* db) {
  const char* file = sqlite3_db_filename(db, "main");
  if (file == nullptr || *file == '\0') return false;  // in memory
  std::error_code ec;
  return std::filesystem::exists(std::string(file) + "-wal", ec);
}

}  // namespace

// The bytes are mixed in one by one, with the product wrapping at 64 bits; an empty script gives
// the starting value, cbf29ce484222325. Results are stored in databases, so changing the
// constants, the order of the two steps or the text form would make check_recorded refuse
// databases already migrated.
std::string migration_checksum(const std::string& script) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : script) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  // Sixteen hex digits, padded with zeros, and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void apply_migrations(sqlite3* db, const std::vector<SchemaMigration>& migrations) {
  const bool had_log = has_write_ahead_log(db);
  try {
    const auto applied = read_applied(db);
    check_recorded(applied, migrations);
    std::vector<const SchemaMigration*> pending;
    // Pending entries point into the caller's list, which stays unchanged until run_pending is
    // done. With nothing pending, no write transaction is opened.
    for (const auto& m : migrations)
      if (!applied.count(m.version)) pending.push_back(&m);
    if (!pending.empty()) run_pending(db, pending);
  } catch (const MigrationError&) {
    // Closing would merge a log the database already had into its file.
    if (had_log) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    throw;
  }
}

}  // namespace tamsel
