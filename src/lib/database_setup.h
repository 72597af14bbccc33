#pragma once
// Opens the library database named by a connection key such as
// "sqlite:tamsel.db" and brings it to the current schema.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "schema_migration.h"

namespace tamsel {

// The file a connection key names: the part after "sqlite:" inside
// application_data_dir(). Throws std::runtime_error for another form of key.
std::filesystem::path database_path_for_key(const std::string& key);

// Creates the application folder when missing, opens (creating) the database
// file and applies the migrations. Throws with a diagnostic text on failure;
// the caller owns the returned connection.
sqlite3* open_and_migrate(const std::string& key, const std::vector<SchemaMigration>& migrations);

}  // namespace tamsel
