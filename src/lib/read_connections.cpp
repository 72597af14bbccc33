/*
 * Runs statements on read-only connections beside the writer, reusing idle ones. begin_read fixes
 * the snapshot on the caller's thread, then finish_read runs the statement through threads_, so
 * commits made in between stay invisible to it. mutex_ guards the idle list, the reading set and
 * busy_. Each connection begin_read returns must go to finish_read, or close_all waits forever.
 */
#include "read_connections.h"

#include <utility>

namespace tamsel {

ReadConnections::ReadConnections(std::chrono::milliseconds statement_limit, std::size_t max_connections)
    : statement_limit_(statement_limit), max_connections_(max_connections), threads_(max_connections) {}

ReadConnections::~ReadConnections() { close_all(); }

std::unique_ptr<PageConnection> ReadConnections::begin_read(const std::string& file) {
  std::unique_ptr<PageConnection> connection;
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      connection = std::move(idle_.back());
      idle_.pop_back();
    } else if (busy_ >= max_connections_) {
      return nullptr;
    }
    ++busy_;  // counted before opening, so that close_all waits for it
  }
  if (!connection) connection = open(file);
  const bool reading = connection && connection->begin_read();
  std::lock_guard lock(mutex_);
  if (reading) {
    reading_.insert(connection.get());
    return connection;
  }
  // A connection that could not begin its read is kept for a later try.
  if (connection) idle_.push_back(std::move(connection));
  if (--busy_ == 0) all_answered_.notify_all();
  return nullptr;
}

void ReadConnections::finish_read(std::unique_ptr<PageConnection> connection, Statement statement, Reply reply) {
  // Held in a shared pointer: a posted job must be copyable.
  auto held = std::make_shared<std::unique_ptr<PageConnection>>(std::move(connection));
  threads_.post([this, held, statement = std::move(statement), reply = std::move(reply)] {
    Outcome outcome = statement(**held);
    (*held)->rollback_open_transaction();  // ends the read
    // Returned before replying, so reply can already reuse it; busy_ drops only afterwards, so
    // reply must not call close_all.
    give_back(std::move(*held));
    reply(std::move(outcome));
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) all_answered_.notify_all();
  });
}

void ReadConnections::close_all() {
  std::unique_lock lock(mutex_);
  all_answered_.wait(lock, [this] { return busy_ == 0; });
  idle_.clear();
}

std::unique_ptr<PageConnection> ReadConnections::open(const std::string& file) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed.
    sqlite3_close_v2(db);
    return nullptr;
  }
  try {
    return std::make_unique<PageConnection>(db, PageConnection::Access::kReadOnly, statement_limit_);
  } catch (const std::exception&) {
    return nullptr;  // the connection closed itself
  }
}

void ReadConnections::interrupt_all() {
  std::lock_guard lock(mutex_);
  for (PageConnection* connection : reading_) connection->interrupt();
}

void ReadConnections::give_back(std::unique_ptr<PageConnection> connection) {
  std::lock_guard lock(mutex_);
  // Erased before becoming idle, so interrupt_all reaches only connections with a read under way.
  reading_.erase(connection.get());
  idle_.push_back(std::move(connection));
}

}  // namespace tamsel
