#pragma once
// Process start: assembles the application and runs it until its window closes.
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// Why a run failed: the error's diagnostic text, and what the writer can do
// about it when the failure knows better than the general advice.
struct RunFailure {
  RunFailure(std::string diagnostic_text, std::string advice_text = {})
      : diagnostic(std::move(diagnostic_text)), advice(std::move(advice_text)) {}
  std::string diagnostic;
  std::string advice;  // empty: the general advice
};

// Sets up the services in order (the SQL service opens and migrates the
// database before any window exists), then runs the window's event loop.
// Answers the failure when the run fails.
using ShellRunner = std::function<std::optional<RunFailure>(ApplicationBuilder builder, AppContext context)>;

// What the writer is told when the run fails before the window opens.
struct StartFailure {
  std::string message;        // the line written to standard error, without its line feed
  std::string database_path;  // the library database start-up tried to open; empty when unknown
  std::string advice;         // what to do about it; empty for the general advice
};

// The desktop shell as start-up uses it: `run` as above, and
// `show_start_failure`, which shows a failure to the writer when it can (a
// display is there) and returns once they closed it; it may be absent.
struct DesktopShell {
  ShellRunner run;
  std::function<void(const StartFailure&)> show_start_failure;
};

// The start function. Returns the process exit code: 0 after a normal run,
// 101 after any start-up failure (its message written to stderr, then shown).
int run(const DesktopShell& shell, const std::function<AppContext()>& make_context = build_app_context);

}  // namespace tamsel
