// Placeholder backend: sets up the SQL service; the window comes with the desktop shell.
#include "database_setup.h"
#include "shell.h"

#include <exception>

namespace tamsel::platform {

std::optional<std::string> run_application(ApplicationBuilder builder, AppContext) {
  try {
    sqlite3* db = open_and_migrate(builder.sql_connection_key, builder.sql_migrations);
    sqlite3_close(db);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace tamsel::platform
