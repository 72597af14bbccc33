#pragma once
// Read-only connections beside the page's write connection. A statement that
// only reads runs on one of them, so however long it takes (up to the time
// limit), the writes sent after it, the autosave among them, do not wait
// behind it. The write-ahead journal lets them read while the write
// connection commits. Each read begins on the thread that takes the
// statements in order, before the next statement is taken: it sees every
// write sent before it and none sent after it, as if it had run in its turn.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "command_runtime.h"
#include "page_connection.h"

namespace tamsel {

class ReadConnections {
 public:
  using Statement = std::function<Outcome(PageConnection&)>;
  using Reply = std::function<void(Outcome)>;

  ReadConnections(std::chrono::milliseconds statement_limit, std::size_t max_connections);
  ~ReadConnections();  // waits for the reads begun, then closes
  ReadConnections(const ReadConnections&) = delete;
  ReadConnections& operator=(const ReadConnections&) = delete;

  // An idle connection to `file`, or a new one, holding a read of the
  // database as it is now; nothing when every one is busy or none can be
  // opened (the caller then reads on its own connection, in its turn).
  std::unique_ptr<PageConnection> begin_read(const std::string& file);
  // Runs `statement` on a thread of its own inside the read begun on
  // `connection`, answers `reply`, ends the read and keeps the connection.
  void finish_read(std::unique_ptr<PageConnection> connection, Statement statement, Reply reply);
  // Waits until every read begun has been answered, then closes every
  // connection: the next read opens a new one.
  void close_all();
  // Stops the reads begun (each answers that it was stopped), for when no
  // one waits for their answers any more; close_all is to follow.
  void interrupt_all();

 private:
  std::unique_ptr<PageConnection> open(const std::string& file) const;  // nothing when it cannot
  void give_back(std::unique_ptr<PageConnection> connection);

  const std::chrono::milliseconds statement_limit_;
  const std::size_t max_connections_;
  std::mutex mutex_;
  std::condition_variable all_answered_;
  std::size_t busy_ = 0;                               // reads begun, not yet answered
  std::vector<std::unique_ptr<PageConnection>> idle_;  // open, not in use
  std::set<PageConnection*> reading_;                  // in use
  WorkQueue threads_;                                  // last member: joined first
};

}  // namespace tamsel
