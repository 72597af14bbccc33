#pragma once
// What the page's SQL may not do to the library database, checked by SQLite
// as each statement is prepared: reach files beside it, load code, change its
// schema (temporary objects included: a temporary table or trigger would
// shadow or rewrite the library's own for the connection's life), write the
// record of applied migrations or SQLite's own bookkeeping, or change how the
// connection works through a PRAGMA. The page's own statements need none of
// this; the migrations run on a connection of their own before the guard is
// set, so they are never stopped by it.
#include <sqlite3.h>

#include <string>

namespace tamsel {

class PageSqlGuard {
 public:
  PageSqlGuard() = default;
  PageSqlGuard(const PageSqlGuard&) = delete;
  PageSqlGuard& operator=(const PageSqlGuard&) = delete;

  // Guards `db` from now on; the guard must stay where it is while `db` is open.
  void install(sqlite3* db);

  // Call before preparing a statement: forgets what the previous one did.
  void begin_statement();
  // Why the statement prepared last was refused, in Chinese; empty when it was not.
  const std::string& refusal() const { return refusal_; }
  // Whether the statement prepared last leaves the connection as it found it:
  // no PRAGMA, transaction or savepoint, which a query may carry out while
  // writing nothing.
  bool leaves_connection_as_it_was() const { return leaves_connection_; }

 private:
  static int authorize(void* self, int action, const char* arg1, const char* arg2, const char* database,
                       const char* trigger);
  int check(int action, const char* arg1, const char* arg2);
  int refuse(std::string reason);

  std::string refusal_;
  bool leaves_connection_ = true;
};

}  // namespace tamsel
