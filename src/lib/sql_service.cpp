#include "sql_service.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <utility>

#include "database_setup.h"
#include "json_text.h"
#include "page_sql_guard.h"
#include "sqlite_statement.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

// Whether only blanks, comments and semicolons follow a statement.
bool nothing_follows(sqlite3* db, const char* rest, const char* end) {
  while (rest < end) {
    SqliteStatement next;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, rest, static_cast<int>(end - rest), next.out(), &tail) != SQLITE_OK) return false;
    if (next.get() != nullptr || tail == rest) return false;
    rest = tail;
  }
  return true;
}

// The engine's message quotes the statement where it failed (a token, a
// name): a huge statement must not come back whole.
std::string engine_error(sqlite3* db) { return text_excerpt_ends(sqlite3_errmsg(db)); }

// `$n` takes the n-th value. SQLite numbers parameters by first appearance,
// so each one is found by its name rather than by position.
void bind_values(sqlite3* db, sqlite3_stmt* stmt, const Json& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = "$" + std::to_string(i + 1);
    int index = sqlite3_bind_parameter_index(stmt, name.c_str());
    if (index == 0) continue;  // this statement does not use the value
    const Json& v = values[i];
    int rc;
    if (v.is_null()) rc = sqlite3_bind_null(stmt, index);
    else if (v.is_boolean()) rc = sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0);
    else if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX))
      rc = sqlite3_bind_int64(stmt, index, v.get<std::int64_t>());
    else if (v.is_number()) rc = sqlite3_bind_double(stmt, index, v.get<double>());
    else {
      // Texts as they are; objects and arrays as their JSON text.
      std::string text = v.is_string() ? v.get<std::string>() : v.dump();
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) throw std::runtime_error(engine_error(db));
  }
}

// A column that is neither text nor bytes.
Json scalar_value(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt, column);
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    default: return nullptr;
  }
}

// The keys of a statement's row objects in order, each with the column that
// gives its value: a name that appears twice keeps its first place and takes
// the later column's value (as assigning the key twice in a JSON object would).
std::vector<std::pair<std::string, int>> row_keys(sqlite3_stmt* stmt) {
  std::vector<std::pair<std::string, int>> keys;
  for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
    const char* name = sqlite3_column_name(stmt, c);
    std::string key = name ? name : "";
    auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; });
    if (same != keys.end()) same->second = c;
    else keys.emplace_back(std::move(key), c);
  }
  return keys;
}

// Shorter texts stay inside the JSON, where a marker would cost more than it saves.
constexpr std::size_t kApartTextBytes = 256;

// The length in UTF-16 code units of a text that can go apart as it stands:
// valid UTF-8 (the page then reads the very code units JSON would have given)
// and no NUL. Nothing for any other text, which stays inside the JSON.
std::optional<std::size_t> apart_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == 0) return std::nullopt;
      ++units;
      ++i;
      continue;
    }
    const DecodedChar decoded = decode_utf8_at(text, i);
    if (!decoded.valid) return std::nullopt;
    units += decoded.length == 4 ? 2 : 1;  // beyond U+FFFF: a surrogate pair
    i += decoded.length;
  }
  return units;
}

// Long texts of one answer, in the form of Outcome::texts_apart.
class TextsApart {
 public:
  TextsApart() : texts_(Outcome::kApartCountDigits, '0') {}

  // Takes the text and writes its cell's marker onto `out`, or answers false.
  bool take(std::string& out, std::string_view text) {
    if (text.size() < kApartTextBytes) return false;
    const std::optional<std::size_t> units = apart_length(text);
    if (!units) return false;
    out += R"({"apart":[)";
    out += std::to_string(units_);
    out += ',';
    out += std::to_string(*units);
    out += "]}";
    texts_.append(text);
    units_ += *units;
    return true;
  }

  // The texts after their total length, or empty when none went apart.
  std::string finish() && {
    if (units_ == 0) return {};
    const std::string digits = std::to_string(units_);
    texts_.replace(Outcome::kApartCountDigits - digits.size(), digits.size(), digits);
    return std::move(texts_);
  }

 private:
  std::string texts_;
  std::size_t units_ = 0;
};

// One row as a JSON object written onto `out`, values taken straight from
// the engine (a novel's rows are megabytes: no value tree is built for them).
// With `apart`, long texts go there instead.
void append_row_object(std::string& out, sqlite3_stmt* stmt, const std::vector<std::pair<std::string, int>>& keys,
                       TextsApart* apart) {
  out += '{';
  bool first = true;
  for (const auto& [key, column] : keys) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, key);
    out += ':';
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const std::string_view text(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        if (apart == nullptr || !apart->take(out, text)) append_json_string(out, text);
        break;
      }
      case SQLITE_BLOB: {
        // JSON has no bytes: a blob goes out as its list of byte values.
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
        out += '[';
        for (int i = 0; i < sqlite3_column_bytes(stmt, column); ++i) {
          if (i > 0) out += ',';
          out += std::to_string(bytes[i]);
        }
        out += ']';
        break;
      }
      default: append_json_value(out, scalar_value(stmt, column));
    }
  }
  out += '}';
}

}  // namespace

void configure_page_connection(sqlite3* db, PageSqlGuard& guard) {
  sqlite3_busy_timeout(db, 5000);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "journal_mode";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
  guard.install(db);
}

SqlService::SqlService(std::string key, std::vector<SchemaMigration> migrations, sqlite3* db,
                       std::chrono::milliseconds statement_limit)
    : key_(std::move(key)), migrations_(std::move(migrations)), statement_limit_(statement_limit), db_(db), thread_(1) {
  if (db_ != nullptr) take_connection(db_);
}

void SqlService::take_connection(sqlite3* db) {
  configure_page_connection(db, guard_);
  sqlite3_progress_handler(db, kProgressSteps, &SqlService::past_deadline, this);
}

int SqlService::past_deadline(void* self) {
  return std::chrono::steady_clock::now() > static_cast<SqlService*>(self)->deadline_ ? 1 : 0;
}

SqlService::~SqlService() {
  thread_.post([this] {
    sqlite3_close_v2(db_);  // an open transaction is rolled back
    db_ = nullptr;
  });
}

std::optional<Outcome> SqlService::refuse_name(const std::string& name) const {
  if (name == key_) return std::nullopt;
  return Outcome::failure_message("无法打开数据库 " + text_excerpt(name) + "：只能使用 " + key_);
}

void SqlService::open_if_closed() {
  if (db_ != nullptr) return;
  sqlite3* db = open_and_migrate(key_, migrations_);
  try {
    take_connection(db);
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  db_ = db;
}

void SqlService::rollback_open_transaction() {
  if (db_ != nullptr && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SqlService::failure_text() const {
  // SQLite says only "not authorized"; the guard says what was refused.
  if (sqlite3_errcode(db_) == SQLITE_AUTH && !guard_.refusal().empty()) return guard_.refusal();
  return engine_error(db_);
}

void SqlService::load(std::string name, SqlReply reply) {
  thread_.post([this, name = std::move(name), reply = std::move(reply)] {
    if (auto refused = refuse_name(name)) return reply(*refused);
    try {
      open_if_closed();
    } catch (const std::exception& e) {
      return reply(Outcome::failure_message(e.what()));
    }
    rollback_open_transaction();
    reply(Outcome::success(key_));
  });
}

Outcome SqlService::run(const std::string& query, const Json& values, bool keep_rows, RowTexts texts) {
  if (db_ == nullptr) return Outcome::failure_message("数据库未打开：" + key_);
  if (!values.is_null() && !values.is_array()) return Outcome::failure_message("SQL 参数必须是列表");
  const Json no_values = Json::array();
  const Json& bound = values.is_array() ? values : no_values;

  std::string rows = "[";
  std::optional<TextsApart> apart;
  if (texts == RowTexts::kLongApart) apart.emplace();
  const sqlite3_int64 changes_before = sqlite3_total_changes64(db_);
  const char* rest = query.c_str();
  const char* end = rest + query.size();
  deadline_ = std::chrono::steady_clock::now() + statement_limit_;
  guard_.begin_statement();
  try {
    SqliteStatement stmt;
    while (rest < end && stmt.get() == nullptr) {  // past leading blanks, comments and semicolons
      const char* tail = nullptr;
      if (sqlite3_prepare_v2(db_, rest, static_cast<int>(end - rest), stmt.out(), &tail) != SQLITE_OK)
        throw std::runtime_error(failure_text());
      if (tail == rest) break;
      rest = tail;
    }
    // One call is one statement: a call holding more is refused before any
    // of them runs, so none is ever applied in part.
    if (!nothing_follows(db_, rest, end)) return Outcome::failure_message("一次调用只能执行一条 SQL 语句");
    if (stmt.get() != nullptr) {
      bind_values(db_, stmt.get(), bound);
      const auto keys = keep_rows ? row_keys(stmt.get()) : std::vector<std::pair<std::string, int>>{};
      int rc;
      bool first = true;
      while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (!keep_rows) continue;
        if (!first) rows += ',';
        first = false;
        append_row_object(rows, stmt.get(), keys, apart ? &*apart : nullptr);
      }
      if (rc == SQLITE_INTERRUPT) return Outcome::failure_message("SQL 语句运行时间过长，已被中止");
      if (rc != SQLITE_DONE) throw std::runtime_error(failure_text());
    }
  } catch (const std::exception& e) {
    return Outcome::failure_message(e.what());
  }
  if (keep_rows) {
    rows += ']';
    Outcome answer = Outcome::success_json_text(std::move(rows));
    if (apart) answer.texts_apart = std::move(*apart).finish();
    return answer;
  }
  return Outcome::success({{"rowsAffected", sqlite3_total_changes64(db_) - changes_before},
                           {"lastInsertId", sqlite3_last_insert_rowid(db_)}});
}

void SqlService::execute(std::string name, std::string query, Json values, SqlReply reply) {
  thread_.post([this, name = std::move(name), query = std::move(query), values = std::move(values),
                reply = std::move(reply)] {
    if (auto refused = refuse_name(name)) return reply(*refused);
    reply(run(query, values, false));
  });
}

void SqlService::select(std::string name, std::string query, Json values, SqlReply reply, RowTexts texts) {
  thread_.post([this, name = std::move(name), query = std::move(query), values = std::move(values),
                reply = std::move(reply), texts] {
    if (auto refused = refuse_name(name)) return reply(*refused);
    reply(run(query, values, true, texts));
  });
}

void SqlService::close(std::optional<std::string> name, SqlReply reply) {
  thread_.post([this, name = std::move(name), reply = std::move(reply)] {
    if (name) {
      if (auto refused = refuse_name(*name)) return reply(*refused);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    reply(Outcome::success(true));
  });
}

void SqlService::page_reset() {
  thread_.post([this] { rollback_open_transaction(); });
}

}  // namespace tamsel
