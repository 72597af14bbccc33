#include "sql_service.h"

#include <iostream>
#include <utility>

#include "database_setup.h"
#include "library_copy.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

constexpr const char* kReplacedCode = "LIBRARY_FILE_REPLACED";

// The path the key names (the default path, perhaps a link), or none for a key of another form.
std::optional<std::filesystem::path> library_path(const std::string& key) {
  try {
    return database_path_for_key(key);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

SqlService::SqlService(std::string key, std::vector<SchemaMigration> migrations, sqlite3* db,
                       std::chrono::milliseconds statement_limit)
    : key_(std::move(key)),
      migrations_(std::move(migrations)),
      statement_limit_(statement_limit),
      readers_(statement_limit, kReadConnections),
      thread_(1) {
  if (db != nullptr) {
    writer_ = std::make_unique<PageConnection>(db, PageConnection::Access::kWrite, statement_limit_);
    note_opened();
  }
}

SqlService::~SqlService() {
  // After the statements queued before: a write among them is still saved,
  // but no page waits for a read any more.
  thread_.post([this] {
    readers_.interrupt_all();
    // A library replaced while no write came is kept before it goes with its last connection.
    if (writer_ && !replaced_ && !still_at_path()) stop_writing();
    close_connections();
  });
}

void SqlService::note_opened() {
  open_files_ = open_library_files(writer_->handle());
  try {
    note_open_library(open_library_note(), *open_files_);
  } catch (const std::exception& e) {
    std::cerr << "open_library_note_failed: " << e.what() << '\n';
  }
}

bool SqlService::still_at_path() const {
  const auto path = library_path(key_);
  return !open_files_ || !path || tamsel::still_at_path(*path, *open_files_);
}

void SqlService::stop_writing() {
  replaced_.emplace();
  // The reads begun end in the old file; no new read connection opens the file now at the path.
  readers_.close_all();
  // The page's transaction cannot finish without its writes; a copy holds committed changes only.
  writer_->rollback_open_transaction();
  // The log goes into the file it belongs to, wherever that is now, and is emptied: left beside the
  // path, it would be replayed onto the other file.
  sqlite3_wal_checkpoint_v2(writer_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  release_index(*open_files_);
  keep_replaced_library();
}

void SqlService::keep_replaced_library() {
  const auto path = library_path(key_);
  if (!path) return;
  const Result<std::filesystem::path> copy = keep_library_copy(writer_->handle(), path->parent_path());
  replaced_->kept_copy = copy ? std::optional(copy.value()) : std::nullopt;
  replaced_->copy_failure = copy ? "" : copy.error().message;
  if (!copy) std::cerr << "replaced_library_not_kept: " << replaced_->copy_failure << '\n';
}

Outcome SqlService::replaced_refusal() const {
  const std::string path = path_text(open_files_->database);
  std::string message = "作品库文件 " + path +
                        " 已被其他程序替换或移走（同步工具、从备份恢复或手动移动都会这样）。"
                        "为免两份作品库互相覆盖，塔姆塞已停止写入它。";
  if (replaced_->kept_copy)
    message += "这个窗口里的作品库已另存为 " + path_text(*replaced_->kept_copy) + "。";
  else
    message += "这个窗口里的作品库没能另存：" + replaced_->copy_failure;
  return Outcome::failure(Json{{"code", kReplacedCode},
                               {"message", message},
                               {"path", path},
                               {"keptCopy", replaced_->kept_copy ? Json(path_text(*replaced_->kept_copy)) : Json()}});
}

std::optional<Outcome> SqlService::refuse_name(const std::string& name) const {
  if (name == key_) return std::nullopt;
  return Outcome::failure_message("无法打开数据库 " + text_excerpt(name) + "：只能使用 " + key_);
}

void SqlService::open_if_closed() {
  if (writer_) return;
  writer_ = std::make_unique<PageConnection>(open_and_migrate(key_, migrations_), PageConnection::Access::kWrite,
                                             statement_limit_);
  note_opened();
}

// The reads first: the write connection, closed last, then merges the
// write-ahead log into the file (SQLite leaves a log whose file was
// replaced as it is, and the next open sets it aside).
void SqlService::close_connections() {
  readers_.close_all();
  writer_.reset();
  open_files_.reset();
  replaced_.reset();
}

void SqlService::load(std::string name, SqlReply reply) {
  thread_.post([this, name = std::move(name), reply = std::move(reply)] {
    if (auto refused = refuse_name(name)) return reply(*refused);
    // Loading again after the file was replaced opens the file at the path, once the library this
    // service had is kept; until then the page goes on with the one it has.
    if (replaced_ && !replaced_->kept_copy) keep_replaced_library();
    if (replaced_ && replaced_->kept_copy) close_connections();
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
  if (prepared.writes && !prepared.refused && !replaced_ && !still_at_path()) stop_writing();
  if (prepared.writes && replaced_) return reply(replaced_refusal());
  // Inside a transaction a read must see its writes: it stays on this connection. Once the file was
  // replaced, reads stay on it too: a new read connection would open the file now at the path.
  std::unique_ptr<PageConnection> reader;
  if (prepared.only_reads && !writer_->in_transaction() && !replaced_) reader = readers_.begin_read(writer_->file());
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
    // A replaced library goes with its connection: not before it is kept.
    if (replaced_ && !replaced_->kept_copy) keep_replaced_library();
    if (replaced_ && !replaced_->kept_copy) return reply(replaced_refusal());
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
