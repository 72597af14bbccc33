#include "page_sql_guard.h"

#include <array>
#include <string_view>

#include "migration_runner.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

bool named(const char* name, std::string_view expected) {
  return name != nullptr && std::string_view(name).size() == expected.size() &&
         sqlite3_strnicmp(name, expected.data(), static_cast<int>(expected.size())) == 0;
}

template <std::size_t N>
bool named_one_of(const char* name, const std::array<std::string_view, N>& names) {
  for (std::string_view candidate : names)
    if (named(name, candidate)) return true;
  return false;
}

// SQLite's own bookkeeping: the AUTOINCREMENT counters (ids would be reused)
// and the planner's statistics. SQLite itself refuses writes to the schema
// table.
constexpr std::array<std::string_view, 5> kSqliteTables = {"sqlite_sequence", "sqlite_stat1", "sqlite_stat2",
                                                           "sqlite_stat3", "sqlite_stat4"};

// PRAGMAs that take a name rather than a new value: they read the schema.
constexpr std::array<std::string_view, 10> kPragmasReadingByName = {
    "wal_checkpoint",  // sent by the page itself before the database moves
    "table_info",       "table_xinfo",     "index_info",  "index_xinfo",      "index_list",
    "foreign_key_list", "integrity_check", "quick_check", "foreign_key_check"};

// PRAGMAs that act even without a value.
constexpr std::array<std::string_view, 3> kPragmasActingAlone = {"writable_schema", "optimize", "incremental_vacuum"};

bool changes_schema(int action) {
  switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE: return true;
    default: return false;
  }
}

std::string shown_name(const char* name) { return text_excerpt(name != nullptr ? name : ""); }

}  // namespace

void PageSqlGuard::install(sqlite3* db) { sqlite3_set_authorizer(db, &PageSqlGuard::authorize, this); }

void PageSqlGuard::begin_statement() {
  refusal_.clear();
  leaves_connection_ = true;
}

int PageSqlGuard::authorize(void* self, int action, const char* arg1, const char* arg2, const char*, const char*) {
  return static_cast<PageSqlGuard*>(self)->check(action, arg1, arg2);
}

int PageSqlGuard::refuse(std::string reason) {
  if (refusal_.empty()) refusal_ = "不允许页面执行这条 SQL：" + reason;
  return SQLITE_DENY;
}

int PageSqlGuard::check(int action, const char* arg1, const char* arg2) {
  constexpr const char* kStatistics = "不能改写数据库的统计信息";
  if (action == SQLITE_PRAGMA || action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT ||
      action == SQLITE_ATTACH || action == SQLITE_DETACH)
    leaves_connection_ = false;
  if (changes_schema(action)) {
    // ANALYZE first makes the statistics table: say what was asked.
    if (action == SQLITE_CREATE_TABLE && named(arg1, "sqlite_stat1")) return refuse(kStatistics);
    return refuse("作品库的结构（表、索引、视图、触发器）只由塔姆塞自己修改");
  }
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      // arg1 is the table written. A changed migration row would refuse the
      // next start, or let a migration be skipped or run twice.
      if (named(arg1, kMigrationsTable)) return refuse("升级记录只由塔姆塞自己写入");
      if (named_one_of(arg1, kSqliteTables)) return refuse("数据库的内部表 " + shown_name(arg1) + " 不能改写");
      return SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return refuse("不能打开或卸下其他数据库文件");
    case SQLITE_ANALYZE: return refuse(kStatistics);
    case SQLITE_FUNCTION: return named(arg2, "load_extension") ? refuse("不能加载扩展") : SQLITE_OK;
    case SQLITE_PRAGMA: {
      // arg1 is the pragma, arg2 its argument (none when its value is only read).
      const bool allowed =
          arg2 == nullptr ? !named_one_of(arg1, kPragmasActingAlone) : named_one_of(arg1, kPragmasReadingByName);
      return allowed ? SQLITE_OK : refuse("PRAGMA " + shown_name(arg1) + " 的设置只由塔姆塞自己修改");
    }
    default: return SQLITE_OK;
  }
}

}  // namespace tamsel
