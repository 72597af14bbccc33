#include "database_setup.h"

#include <stdexcept>

#include "app_paths.h"
#include "migration_runner.h"
#include "storage/library_lock.h"
#include "storage/storage_location.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

namespace fs = std::filesystem;

// The file the database really is: the target of a link at the default path, else the path itself.
fs::path effective_database(const fs::path& path) {
  auto effective = storage::resolve_database_path(path);
  return effective ? effective.value() : path;  // an unreadable link: opening the path reports it
}

void hold_library(const fs::path& database) {
  const fs::path folder = database.parent_path();
  if (storage::hold_library_folder(folder)) return;
  throw DatabaseRefused("另一个塔姆塞正在使用这个数据文件夹：" + path_text(folder),
                        "同一份作品不能同时在两个塔姆塞里写。请回到正在运行的塔姆塞（它也可能开在另一个桌面会话里），"
                        "或先把它关闭，然后再打开塔姆塞。");
}

}  // namespace

std::filesystem::path database_path_for_key(const std::string& key) {
  const std::string prefix = "sqlite:";
  if (key.rfind(prefix, 0) != 0 || key.size() == prefix.size())
    throw std::runtime_error("unsupported database key: " + key);
  return application_data_dir() / key.substr(prefix.size());
}

sqlite3* open_and_migrate(const std::string& key, const std::vector<SchemaMigration>& migrations) {
  const auto path = database_path_for_key(key);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create " + path.parent_path().string() + ": " + ec.message());

  // Held before the file is opened, and then for the life of the process.
  const fs::path database = effective_database(path);
  hold_library(database);

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.string() + ": " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    apply_migrations(db, migrations);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

}  // namespace tamsel
