#include "sql_service.h"

#include <utility>

#include "database_setup.h"
#include "utf8_text.h"

namespace tamsel {

SqlService::SqlService(std::string key, std::vector<SchemaMigration> migrations, sqlite3* db,
                       std::chrono::milliseconds statement_limit)
    : key_(std::move(key)),
      migrations_(std::move(migrations)),
      statement_limit_(statement_limit),
      readers_(statement_limit, kReadConnections),
      thread_(1) {
  if (db != nullptr) writer_ = std::make_unique<PageConnection>(db, PageConnection::Access::kWrite, statement_limit_);
}

SqlService::~SqlService() {
  // After the statements queued before: a write among them is still saved,
  // but no page waits for a read any more.
  thread_.post([this] {
    readers_.interrupt_all();
    close_connections();
  });
}

std::optional<Outcome> SqlService::refuse_name(const std::string& name) const {
  if (name == key_) return std::nullopt;
  return Outcome::failure_message("无法打开数据库 " + text_excerpt(name) + "：只能使用 " + key_);
}

void SqlService::open_if_closed() {
  if (writer_) return;
  writer_ = std::make_unique<PageConnection>(open_and_migrate(key_, migrations_), PageConnection::Access::kWrite,
                                             statement_limit_);
}

// The reads first: the write connection, closed last, then merges the
// write-ahead log into the file.
void SqlService::close_connections() {
  readers_.close_all();
  writer_.reset();
}

void SqlService::load(std::string name, SqlReply reply) {
  thread_.post([this, name = std::move(name), reply = std::move(reply)] {
    if (auto refused = refuse_name(name)) return reply(*refused);
    try {
      open_if_closed();
    } catch (const std::exception& e) {
      return reply(Outcome::failure_message(e.what()));
    }
    writer_->rollback_open_transaction();
    reply(Outcome::success(key_));
  });
}

void SqlService::run(const std::string& query, Json values, Answer answer, RowTexts texts, SqlReply reply) {
  if (!writer_) return reply(Outcome::failure_message("数据库未打开：" + key_));
  PreparedStatement prepared = writer_->prepare(query);
  // Inside a transaction a read must see its writes: it stays on this connection.
  std::unique_ptr<PageConnection> reader;
  if (prepared.only_reads && !writer_->in_transaction()) reader = readers_.begin_read(writer_->file());
  if (!reader) {
    reply(writer_->run(std::move(prepared), values, answer, texts));
    // After the answer: the page goes on while the log is copied into the file.
    if (writer_->checkpoint_due()) writer_->checkpoint();
    return;
  }
  const sqlite3_int64 last_insert_id = writer_->last_insert_id();
  readers_.finish_read(
      std::move(reader),
      [query, values = std::move(values), answer, texts, last_insert_id](PageConnection& connection) {
        Outcome outcome = connection.run(query, values, answer, texts);
        // What the write connection would have answered.
        if (outcome.ok && answer == Answer::kCounts) outcome.value["lastInsertId"] = last_insert_id;
        return outcome;
      },
      std::move(reply));
}

void SqlService::execute(std::string name, std::string query, Json values, SqlReply reply) {
  thread_.post([this, name = std::move(name), query = std::move(query), values = std::move(values),
                reply = std::move(reply)]() mutable {
    if (auto refused = refuse_name(name)) return reply(*refused);
    run(query, std::move(values), Answer::kCounts, RowTexts::kInline, std::move(reply));
  });
}

void SqlService::select(std::string name, std::string query, Json values, SqlReply reply, RowTexts texts) {
  thread_.post([this, name = std::move(name), query = std::move(query), values = std::move(values),
                reply = std::move(reply), texts]() mutable {
    if (auto refused = refuse_name(name)) return reply(*refused);
    run(query, std::move(values), Answer::kRows, texts, std::move(reply));
  });
}

void SqlService::close(std::optional<std::string> name, SqlReply reply) {
  thread_.post([this, name = std::move(name), reply = std::move(reply)] {
    if (name) {
      if (auto refused = refuse_name(*name)) return reply(*refused);
    }
    close_connections();
    reply(Outcome::success(true));
  });
}

void SqlService::page_reset() {
  thread_.post([this] {
    if (writer_) writer_->rollback_open_transaction();
  });
}

}  // namespace tamsel
