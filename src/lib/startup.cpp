#include "startup.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "app_paths.h"
#include "storage/storage_location.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;
constexpr int kStartupFailureExit = 101;

struct ContextJob {
  const std::function<AppContext()>* make_context;
  std::optional<AppContext> context;
  bool failed = false;
};

void* context_thread_body(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  pthread_setname_np(pthread_self(), "tamsel-context");
  try {
    job->context = (*job->make_context)();
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

ApplicationBuilder make_builder() {
  ApplicationBuilder builder;
  builder.sql_migrations = schema_migrations();
  builder.services = {"fs", "dialog", "opener", "sql"};
  builder.sql_connection_key = std::string(kDatabaseKey);
  return builder;
}

// Builds the application context on a thread with an 8 MiB stack, since
// std::thread cannot choose its stack size.
std::optional<AppContext> build_context_on_own_thread(const std::function<AppContext()>& make_context) {
  ContextJob job{&make_context, std::nullopt, false};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, context_thread_body, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(rc) << '\n';
    std::exit(kStartupFailureExit);
  }
  pthread_join(thread, nullptr);
  if (job.failed || !job.context) {
    std::cerr << "the application context panicked during creation\n";
    std::_Exit(kStartupFailureExit);  // at once, no further clean-up
  }
  return std::move(job.context);
}

// The database start-up opens, for the writer to find it: the target of a
// link standing at the default path, else the default path. Nothing is
// created or changed to find it.
std::string shown_database_path() {
  try {
    const auto effective = storage::resolve_database_path(default_database_path());
    return effective ? path_text(effective.value()) : path_text(default_database_path());
  } catch (const std::exception&) {
    return "";  // no folder can be named (HOME unset)
  }
}

}  // namespace

int run(const DesktopShell& shell, const std::function<AppContext()>& make_context) {
  ApplicationBuilder builder = make_builder();
  std::optional<AppContext> context = build_context_on_own_thread(make_context);
  std::optional<RunFailure> error;
  try {
    error = shell.run(std::move(builder), std::move(*context));
  } catch (const std::exception& e) {
    error = RunFailure(e.what());
  }
  if (!error) return 0;
  const StartFailure failure{"运行塔姆塞时发生错误: " + error->diagnostic, shown_database_path(), error->advice};
  std::cerr << failure.message << std::endl;  // written before the dialog, which waits for the writer
  if (shell.show_start_failure) shell.show_start_failure(failure);
  return kStartupFailureExit;
}

}  // namespace tamsel
