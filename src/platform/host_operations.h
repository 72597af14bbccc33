#pragma once
// The host operations the page calls by name ("plugin:dialog|save" and the
// rest), one row each. The table is both what the page is granted (from the
// window `main` only) and what the shell provides: a name without a row is
// refused. Adding one is a row and its handler in host_operations.cpp.
// No GTK here: what needs the desktop goes through `Desktop`.
// The whole save path: docs/save-path.md.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app_context.h"
#include "argument_reader.h"
#include "command_runtime.h"
#include "dialog_options.h"
#include "file_service.h"
#include "outcome.h"
#include "sql_service.h"

namespace tamsel::platform {

// What the operations need of the desktop; the Linux backend implements it
// with GTK, tests with a fake. Called on the main loop; each answers through
// its callback, on the main loop.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual void show_save_dialog(const SaveDialogOptions& options, DialogDone done) = 0;
  virtual void show_open_dialog(const OpenDialogOptions& options, DialogDone done) = 0;
  // `done` gets the error text, or nothing once the system took the URL.
  virtual void open_with_system(const std::string& url, std::function<void(std::optional<std::string>)> done) = 0;
  virtual void set_always_on_top(bool above) = 0;
};

using Reply = std::function<void(Outcome)>;

// What the operations share for the life of the window.
struct HostServices {
  const AppContext& context;
  Desktop& desktop;
  SqlService& sql;
  CommandRuntime& runtime;      // its task pool takes file writes off the main loop
  SavePathGrants save_paths{};  // only these may be written
};

// Reads the arguments (an unreadable one throws ArgumentError before any
// work starts), then starts the operation, which answers through `reply`.
using HostOperationHandler = void (*)(HostServices& host, ArgumentReader& args, const Reply& reply);

struct HostOperation {
  std::string_view name;
  HostOperationHandler handler;
};

std::span<const HostOperation> host_operations();

// The row named exactly `name`, or nullptr.
const HostOperation* find_host_operation(std::string_view name);

// Runs one operation; `reply` is called exactly once, a refused argument
// answered at once with its message.
void call_host_operation(const HostOperation& operation, HostServices& host, Json args, const Reply& reply);

// Hands a URL the opener allows to the system (a page link that leaves the app).
void open_url(HostServices& host, const std::string& url, const Reply& reply);

}  // namespace tamsel::platform
