#include "page_connection.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "json_text.h"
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

// The value number a parameter named `$n` takes (n - 1), or nothing for any other name.
std::optional<std::size_t> value_number(const char* name) {
  if (name == nullptr || name[0] != '$' || name[1] < '1' || name[1] > '9') return std::nullopt;
  const std::string_view digits(name + 1);
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n - 1;
}

// `$n` takes the n-th value. SQLite numbers parameters by first appearance,
// so each one is matched by its name rather than by position; a parameter
// without a value stays null. Texts are bound without a copy (a chapter batch
// is megabytes), from `values` or from `written` (objects and arrays as their
// JSON text): the caller keeps both until the statement lets go of them.
void bind_values(sqlite3* db, sqlite3_stmt* stmt, const Json& values, std::deque<std::string>& written) {
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int index = 1; index <= count; ++index) {
    const std::optional<std::size_t> number = value_number(sqlite3_bind_parameter_name(stmt, index));
    if (!number || *number >= values.size()) continue;
    const Json& v = values[*number];
    int rc;
    if (v.is_null())
      rc = sqlite3_bind_null(stmt, index);
    else if (v.is_boolean())
      rc = sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0);
    else if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX))
      rc = sqlite3_bind_int64(stmt, index, v.get<std::int64_t>());
    else if (v.is_number())
      rc = sqlite3_bind_double(stmt, index, v.get<double>());
    else {
      const std::string& text = v.is_string() ? v.get_ref<const std::string&>() : written.emplace_back(v.dump());
      rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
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
    if (same != keys.end())
      same->second = c;
    else
      keys.emplace_back(std::move(key), c);
  }
  return keys;
}

// Shorter texts stay inside the JSON, where a marker would cost more than it saves.
constexpr std::size_t kApartTextBytes = 256;

// The length in UTF-16 code units of a text that can go apart as it stands:
// valid UTF-8 (the page then reads the very code units JSON would have given)
// and no NUL. Nothing for any other text, which stays inside the JSON.
std::optional<std::size_t> apart_length(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  return utf16_length(text);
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

void configure(sqlite3* db, PageConnection::Access access) {
  sqlite3_busy_timeout(db, 5000);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (access == PageConnection::Access::kReadOnly) return;
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "journal_mode";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

}  // namespace

PageConnection::PageConnection(sqlite3* db, Access access, std::chrono::milliseconds statement_limit)
    : db_(db), statement_limit_(statement_limit) {
  try {
    configure(db_, access);
  } catch (...) {
    sqlite3_close_v2(db_);
    throw;
  }
  guard_.install(db_);
  sqlite3_progress_handler(db_, kProgressSteps, &PageConnection::past_deadline, this);
  // In place of the automatic checkpoint, which would run inside the commit.
  if (access == Access::kWrite) sqlite3_wal_hook(db_, &PageConnection::after_commit, this);
}

int PageConnection::after_commit(void* self, sqlite3*, const char*, int log_pages) {
  if (log_pages >= kCheckpointPages) static_cast<PageConnection*>(self)->checkpoint_due_ = true;
  return SQLITE_OK;
}

void PageConnection::checkpoint() {
  checkpoint_due_ = false;
  // Passive: it copies what no reader still needs and waits for no one; the log itself is already
  // safe on disk, so a checkpoint cut short loses nothing.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

PageConnection::~PageConnection() { sqlite3_close_v2(db_); }

int PageConnection::past_deadline(void* self) {
  const auto* connection = static_cast<PageConnection*>(self);
  return connection->interrupted_ || std::chrono::steady_clock::now() > connection->deadline_ ? 1 : 0;
}

void PageConnection::interrupt() {
  interrupted_ = true;
  sqlite3_interrupt(db_);
}

void PageConnection::rollback_open_transaction() {
  if (in_transaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool PageConnection::begin_read() {
  deadline_ = std::chrono::steady_clock::now() + statement_limit_;
  // A deferred transaction takes its snapshot at its first read.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  rollback_open_transaction();
  return false;
}

std::string PageConnection::file() const {
  const char* name = sqlite3_db_filename(db_, "main");
  return name ? name : "";
}

std::string PageConnection::failure_text() const {
  // SQLite says only "not authorized"; the guard says what was refused.
  if (sqlite3_errcode(db_) == SQLITE_AUTH && !guard_.refusal().empty()) return guard_.refusal();
  return engine_error(db_);
}

PreparedStatement PageConnection::prepare(const std::string& query) {
  PreparedStatement prepared;
  deadline_ = std::chrono::steady_clock::now() + statement_limit_;
  guard_.begin_statement();
  const char* rest = query.c_str();
  const char* end = rest + query.size();
  while (rest < end && prepared.statement.get() == nullptr) {  // past leading blanks, comments and semicolons
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, rest, static_cast<int>(end - rest), prepared.statement.out(), &tail) != SQLITE_OK) {
      prepared.refused = Outcome::failure_message(failure_text());
      return prepared;
    }
    if (tail == rest) break;
    rest = tail;
  }
  const bool read_only = prepared.statement.get() == nullptr || sqlite3_stmt_readonly(prepared.statement.get());
  prepared.only_reads = prepared.statement.get() != nullptr && read_only && guard_.leaves_connection_as_it_was();
  prepared.writes = !read_only;
  // One call is one statement: a call holding more is refused before any
  // of them runs, so none is ever applied in part.
  if (!nothing_follows(db_, rest, end)) prepared.refused = Outcome::failure_message("一次调用只能执行一条 SQL 语句");
  return prepared;
}

Outcome PageConnection::run(PreparedStatement prepared, const Json& values, Answer answer, RowTexts texts) {
  if (prepared.refused) return std::move(*prepared.refused);
  if (!values.is_null() && !values.is_array()) return Outcome::failure_message("SQL 参数必须是列表");
  const Json no_values = Json::array();
  const Json& bound = values.is_array() ? values : no_values;
  const bool keep_rows = answer == Answer::kRows;

  std::string rows = "[";
  std::optional<TextsApart> apart;
  if (texts == RowTexts::kLongApart) apart.emplace();
  const sqlite3_int64 changes_before = sqlite3_total_changes64(db_);
  sqlite3_stmt* stmt = prepared.statement.get();
  std::deque<std::string> written;
  // The texts are bound where they lie: the statement lets go of them before `written` ends.
  const struct ReleaseBindings {
    sqlite3_stmt* stmt;
    ~ReleaseBindings() {
      if (stmt == nullptr) return;
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  } release_bindings{stmt};
  try {
    if (stmt != nullptr) {
      bind_values(db_, stmt, bound, written);
      const auto keys = keep_rows ? row_keys(stmt) : std::vector<std::pair<std::string, int>>{};
      int rc;
      bool first = true;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!keep_rows) continue;
        if (!first) rows += ',';
        first = false;
        append_row_object(rows, stmt, keys, apart ? &*apart : nullptr);
      }
      if (rc == SQLITE_INTERRUPT) return Outcome::failure_message("SQL 语句运行时间过长，已被中止");
      if (rc != SQLITE_DONE) throw std::runtime_error(failure_text());
    }
  } catch (const std::exception& e) {
    return Outcome::failure_message(e.what());
  }
  if (keep_rows) {
    rows += ']';
    Outcome outcome = Outcome::success_json_text(std::move(rows));
    if (apart) outcome.texts_apart = std::move(*apart).finish();
    return outcome;
  }
  return Outcome::success({{"rowsAffected", sqlite3_total_changes64(db_) - changes_before},
                           {"lastInsertId", sqlite3_last_insert_rowid(db_)}});
}

}  // namespace tamsel
