#pragma once
// The page's SQL access to the library database: load, execute, select and
// close, on one connection driven by a thread of its own. Every answer goes
// to the reply callback on that thread; the shell posts it back to the page.
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_runtime.h"
#include "outcome.h"
#include "page_sql_guard.h"
#include "schema_migration.h"

namespace tamsel {

using SqlReply = std::function<void(Outcome)>;

// Where a select's texts go: all inside the rows' JSON, or the long ones
// apart from it (Outcome::texts_apart), for the page to take as they are.
enum class RowTexts { kInline, kLongApart };

class SqlService {
 public:
  static constexpr std::chrono::milliseconds kDefaultStatementLimit{30'000};

  // Takes over `db`, opened and migrated under `key` before the page exists.
  // `migrations` are applied again whenever the page loads the key after a
  // close (the file may have been moved behind a link meanwhile). A
  // statement still running after `statement_limit` is interrupted and
  // answered with an error, so one runaway query cannot hold up every
  // later save.
  SqlService(std::string key, std::vector<SchemaMigration> migrations, sqlite3* db,
             std::chrono::milliseconds statement_limit = kDefaultStatementLimit);
  ~SqlService();  // finishes queued statements, then closes the connection
  SqlService(const SqlService&) = delete;
  SqlService& operator=(const SqlService&) = delete;

  // Opens the database when closed and answers its name. Only the key given
  // at construction is accepted. A transaction left open is rolled back.
  void load(std::string name, SqlReply reply);
  // Each call runs one statement (one holding more is refused).
  // Runs a statement returning no rows: {rowsAffected, lastInsertId}.
  void execute(std::string name, std::string query, Json values, SqlReply reply);
  // Runs a statement and answers its rows as objects keyed by column or alias.
  void select(std::string name, std::string query, Json values, SqlReply reply,
              RowTexts texts = RowTexts::kInline);
  // Closes the named database, or every one when no name is given: answers true.
  void close(std::optional<std::string> name, SqlReply reply);
  // The page went away: a transaction it left open is rolled back.
  void page_reset();

 private:
  static constexpr int kProgressSteps = 10'000;  // engine steps between looks at the clock

  void take_connection(sqlite3* db);
  static int past_deadline(void* self);
  void open_if_closed();
  void rollback_open_transaction();
  std::optional<Outcome> refuse_name(const std::string& name) const;
  std::string failure_text() const;  // why the statement on db_ failed
  Outcome run(const std::string& query, const Json& values, bool keep_rows, RowTexts texts = RowTexts::kInline);

  const std::string key_;
  const std::vector<SchemaMigration> migrations_;
  const std::chrono::milliseconds statement_limit_;
  std::chrono::steady_clock::time_point deadline_{};  // of the statement running now
  sqlite3* db_;      // touched only on the service thread (after construction)
  PageSqlGuard guard_;  // db_'s; kept here since the connection is reopened after a close
  WorkQueue thread_;  // last member: joined first, before the connection goes
};

// Applies the service's connection settings: WAL journal, busy time-out,
// SQLite's defensive mode, and `guard` (page_sql_guard.h).
void configure_page_connection(sqlite3* db, PageSqlGuard& guard);

}  // namespace tamsel
