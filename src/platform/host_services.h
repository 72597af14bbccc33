#pragma once
// The host operations the page calls by name ("plugin:dialog|save" and the
// rest): dialogs, file write, opener, SQL, always-on-top, app name and version.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "app_context.h"
#include "command_runtime.h"
#include "file_service.h"
#include "outcome.h"
#include "sql_service.h"

namespace tamsel::platform {

class HostServices {
 public:
  HostServices(const AppContext& context, SqlService& sql, CommandRuntime& runtime)
      : context_(context), sql_(sql), runtime_(runtime) {}

  void set_window(GtkWindow* window) { window_ = window; }

  // Runs one provided operation (checked by the caller); called on the GTK
  // main loop, answers through `reply` from any thread.
  void call(const std::string& op, const Json& args, std::function<void(Outcome)> reply);

  // A page link or a navigation that leaves the app goes to the system.
  void open_url(const std::string& url, std::function<void(Outcome)> reply);

 private:
  void dialog_save(const Json& args, std::function<void(Outcome)> reply);
  void dialog_open(const Json& args, std::function<void(Outcome)> reply);
  void write_file(const Json& args, std::function<void(Outcome)> reply);

  const AppContext& context_;
  SqlService& sql_;
  CommandRuntime& runtime_;
  GtkWindow* window_ = nullptr;
  SavePathGrants save_paths_;
};

}  // namespace tamsel::platform
