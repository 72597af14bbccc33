#include "database_setup.h"

#include <stdexcept>

#include "app_paths.h"
#include "migration_runner.h"

namespace tamsel {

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
