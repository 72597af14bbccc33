#include "database_setup.h"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "app_paths.h"
#include "library_files.h"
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

[[noreturn]] void refuse_read_only(const std::string& what, const fs::path& path) {
  throw DatabaseRefused(what + "，写下的内容无法保存：" + path_text(path),
                        "请让当前用户可以写入这个文件和它所在的文件夹，然后再打开塔姆塞。作品没有改动。");
}

// SQLite opens a file it may not write read-only without a word, and the
// page's first save would fail; the write-ahead log and its index beside it,
// and the folder where they are made, must be writable as well.
void refuse_unwritable(const fs::path& database) {
  const std::pair<fs::path, const char*> parts[] = {
      {database, "数据库文件"},
      {database.string() + "-wal", "数据库的日志文件"},
      {database.string() + "-shm", "数据库的索引文件"},
      {database.parent_path(), "数据库所在的文件夹"},
  };
  for (const auto& [path, what] : parts) {
    if (::access(path.c_str(), W_OK) == 0 || errno == ENOENT) continue;  // a missing one is made when needed
    const int err = errno;
    if (err != EACCES && err != EPERM && err != EROFS) continue;  // anything else: opening the file tells
    refuse_read_only(std::string(what) + (err == EROFS ? "在只读的文件系统上" : "是只读的"), path);
  }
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
  refuse_unwritable(database);
  // SQLite finds the log beside the file every link leads to.
  std::error_code unresolved;
  const fs::path file = fs::canonical(database, unresolved);
  set_aside_foreign_log(open_library_note(), unresolved ? database : file);

  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.string() + ": " + message);
  }
  if (sqlite3_db_readonly(db, "main") == 1) {  // refused in a way the permission bits do not show
    sqlite3_close(db);
    refuse_read_only("数据库文件不能写入", database);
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
