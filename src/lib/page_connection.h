#pragma once
// One SQLite connection that runs the page's statements: guarded
// (page_sql_guard.h), each statement stopped once it has run past the time
// limit, rows answered as the JSON the page reads. Used by one thread at a time.
// The whole save path: docs/save-path.md.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "outcome.h"
#include "page_sql_guard.h"
#include "sqlite_statement.h"

namespace tamsel {

// Where a select's texts go: all inside the rows' JSON, or the long ones
// apart from it (Outcome::texts_apart), for the page to take as they are.
enum class RowTexts { kInline, kLongApart };

// What a statement answers: its rows, or {rowsAffected, lastInsertId}.
enum class Answer { kRows, kCounts };

// A statement of the page's, prepared on one connection.
struct PreparedStatement {
  SqliteStatement statement;       // none for a text of blanks and comments only
  std::optional<Outcome> refused;  // why it cannot run, when it cannot
  bool only_reads = false;         // writes nothing and leaves the connection as it was
  bool writes = false;             // changes the database's contents (not a transaction's start or end)
};

class PageConnection {
 public:
  // The write connection sets the journal to write-ahead, which lets the
  // read-only connections beside it read while it commits.
  enum class Access { kWrite, kReadOnly };

  // Takes over `db` (closing it when setting it up fails).
  PageConnection(sqlite3* db, Access access, std::chrono::milliseconds statement_limit);
  ~PageConnection();  // closes the connection; an open transaction is rolled back
  PageConnection(const PageConnection&) = delete;
  PageConnection& operator=(const PageConnection&) = delete;

  PreparedStatement prepare(const std::string& query);
  Outcome run(PreparedStatement prepared, const Json& values, Answer answer, RowTexts texts = RowTexts::kInline);
  Outcome run(const std::string& query, const Json& values, Answer answer, RowTexts texts = RowTexts::kInline) {
    return run(prepare(query), values, answer, texts);
  }

  bool in_transaction() const { return !sqlite3_get_autocommit(db_); }
  void rollback_open_transaction();
  // Begins a read that sees the database as it is now, for the statements
  // run after it until rollback_open_transaction(); false when it cannot.
  bool begin_read();
  // Stops the statement running now, and any run after it; safe from any
  // thread while the connection is open.
  void interrupt();
  sqlite3_int64 last_insert_id() const { return sqlite3_last_insert_rowid(db_); }
  std::string file() const;  // the database file as SQLite opened it
  // For the host's own work on the library beside the page's statements
  // (its files, a copy of it), on the thread that runs them.
  sqlite3* handle() const { return db_; }
  // The write connection does not copy the write-ahead log into the file as
  // part of a commit (SQLite's own checkpoint, hundreds of milliseconds after
  // a new work's megabytes): a commit that leaves the log long marks it due,
  // and the caller runs it once the commit has been answered.
  bool checkpoint_due() const { return checkpoint_due_; }
  void checkpoint();

 private:
  static constexpr int kProgressSteps = 10'000;  // engine steps between looks at the clock
  static int past_deadline(void* self);
  static int after_commit(void* self, sqlite3* db, const char* schema, int log_pages);
  // SQLite's own point for its checkpoint, in pages of log.
  static constexpr int kCheckpointPages = 1000;
  std::string failure_text() const;  // why the last statement failed

  sqlite3* db_;
  PageSqlGuard guard_;
  const std::chrono::milliseconds statement_limit_;
  std::chrono::steady_clock::time_point deadline_{};  // of the statement running now
  std::atomic<bool> interrupted_{false};
  bool checkpoint_due_ = false;
};

}  // namespace tamsel
