#pragma once
// The page's SQL access to the library database: load, execute, select and
// close. A thread of its own takes the statements in the order they arrive
// and runs every write on the one write connection. A statement that only
// reads, sent outside a transaction, begins there in its turn, seeing the
// writes sent before it and none after, and then runs on a read connection
// beside it (read_connections.h), so that the writes sent after it, the
// autosave among them, do not wait for it; while every read connection is
// busy it runs on the write connection. Every answer goes to the reply
// callback on a service thread; the shell posts it back to the page.
//
// Before each write the service makes sure that the library's path still
// leads to the file it has open (library_files.h). Once it leads elsewhere,
// every write is refused with {code "LIBRARY_FILE_REPLACED", message, path,
// keptCopy}: the library as the service had it is kept as a copy, its log is
// merged into the file it belongs to and emptied, and reads go on in that
// file until the page loads the key again, which closes it and opens the
// file now at the path.
// The whole save path: docs/save-path.md.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_runtime.h"
#include "library_files.h"
#include "outcome.h"
#include "page_connection.h"
#include "read_connections.h"
#include "schema_migration.h"

namespace tamsel {

using SqlReply = std::function<void(Outcome)>;

class SqlService {
 public:
  static constexpr std::chrono::milliseconds kDefaultStatementLimit{30'000};
  // Reads that may run at once beside the writes.
  static constexpr std::size_t kReadConnections = 4;

  // Takes over `db`, opened and migrated under `key` before the page exists.
  // `migrations` are applied again whenever the page loads the key after a
  // close (the file may have been moved behind a link meanwhile). A
  // statement still running after `statement_limit` is interrupted and
  // answered with an error, so one runaway query cannot hold up every
  // later save.
  SqlService(std::string key, std::vector<SchemaMigration> migrations, sqlite3* db,
             std::chrono::milliseconds statement_limit = kDefaultStatementLimit);
  ~SqlService();  // finishes queued statements, then closes the connections
  SqlService(const SqlService&) = delete;
  SqlService& operator=(const SqlService&) = delete;

  // Opens the database when closed and answers its name. Only the key given
  // at construction is accepted. A transaction left open is rolled back. A
  // library whose file was replaced is closed and the file at the path opened.
  void load(std::string name, SqlReply reply);
  // Each call runs one statement (one holding more is refused).
  // Runs a statement returning no rows: {rowsAffected, lastInsertId}.
  void execute(std::string name, std::string query, Json values, SqlReply reply);
  // Runs a statement and answers its rows as objects keyed by column or alias.
  void select(std::string name, std::string query, Json values, SqlReply reply, RowTexts texts = RowTexts::kInline);
  // Closes the named database, or every one when no name is given: answers
  // true once the reads handed in before it have been answered.
  void close(std::optional<std::string> name, SqlReply reply);
  // The page went away: a transaction it left open is rolled back.
  void page_reset();

 private:
  void open_if_closed();
  void close_connections();
  std::optional<Outcome> refuse_name(const std::string& name) const;
  void run(const std::string& query, Json values, Answer answer, RowTexts texts, SqlReply reply);

  // The library's file replaced at its path: what the service kept of the one it had open.
  struct Replaced {
    std::optional<std::filesystem::path> kept_copy;
    std::string copy_failure;  // why there is none
  };
  void note_opened();          // what writer_ has open, for the checks and the next start
  bool still_at_path() const;  // the library's path still leads to the file writer_ has open
  void stop_writing();         // from now on every write is refused
  void keep_replaced_library();
  Outcome replaced_refusal() const;

  const std::string key_;
  const std::vector<SchemaMigration> migrations_;
  const std::chrono::milliseconds statement_limit_;
  std::unique_ptr<PageConnection> writer_;      // touched only on the service thread; none while closed
  std::optional<OpenLibraryFiles> open_files_;  // of writer_, once known
  std::optional<Replaced> replaced_;
  ReadConnections readers_;
  WorkQueue thread_;  // last member: joined first, before the connections go
};

}  // namespace tamsel
