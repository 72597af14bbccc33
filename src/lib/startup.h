#pragma once
// Process start: assembles the application and runs it until its window closes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_context.h"
#include "schema_migration.h"

namespace tamsel {

// What start-up hands the desktop shell: the services in registration order
// and the migration list the SQL service applies under "sqlite:tamsel.db".
struct ApplicationBuilder {
  std::vector<std::string> services;  // "fs", "dialog", "opener", "sql", in this order
  std::string sql_connection_key;
  std::vector<SchemaMigration> sql_migrations;
};

// Sets up the services in order (the SQL service opens and migrates the
// database before any window exists), then runs the window's event loop.
// Answers the error's diagnostic text when the run fails.
using ShellRunner =
    std::function<std::optional<std::string>(ApplicationBuilder builder, AppContext context)>;

// The start function. Returns the process exit code: 0 after a normal run,
// 101 after any start-up failure (its message already written to stderr).
int run(const ShellRunner& run_shell,
        const std::function<AppContext()>& make_context = build_app_context);

}  // namespace tamsel
