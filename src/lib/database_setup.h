#pragma once
// Opens the library database named by a connection key such as
// "sqlite:tamsel.db" and brings it to the current schema.
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "schema_migration.h"

namespace tamsel {

// A library the process will not open, with what the writer can do about it:
// another process holds it, or it cannot be written. Nothing was changed.
class DatabaseRefused : public std::runtime_error {
 public:
  DatabaseRefused(const std::string& reason, std::string advice)
      : std::runtime_error(reason), advice_(std::move(advice)) {}
  const std::string& advice() const { return advice_; }

 private:
  std::string advice_;
};

// The file a connection key names: the part after "sqlite:" inside
// application_data_dir(). Throws std::runtime_error for another form of key.
std::filesystem::path database_path_for_key(const std::string& key);

// Creates the application folder when missing, holds the library folder for
// this process, opens (creating) the database file and applies the
// migrations. Throws DatabaseRefused when another process holds the library
// or it cannot be written, else std::runtime_error with a diagnostic text;
// the caller owns the returned connection.
sqlite3* open_and_migrate(const std::string& key, const std::vector<SchemaMigration>& migrations);

}  // namespace tamsel
