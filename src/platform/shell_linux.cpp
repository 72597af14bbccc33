// The Linux desktop shell: GTK 3 and WebKitGTK around the embedded front end.
#include <gtk/gtk.h>

#include <exception>
#include <memory>
#include <optional>

#include "app_window.h"
#include "bridge.h"
#include "close_guard.h"
#include "command_table.h"
#include "database_setup.h"
#include "desktop_identity.h"
#include "gtk_desktop.h"
#include "host_operations.h"
#include "process_services.h"
#include "shell.h"
#include "single_instance.h"
#include "sql_service.h"
#include "web_view.h"

namespace tamsel::platform {

namespace {

// The own commands' workers live as long as the process: a network task
// still running when the window closes must not hold up exit.
CommandRuntime& process_command_runtime() {
  static auto* runtime = new CommandRuntime();
  return *runtime;
}

// Sets up the services in their registered order. File access, dialogs and
// the opener need nothing before the window; the SQL service opens and
// migrates the database now, so a bad database stops start-up before any
// window exists.
std::unique_ptr<SqlService> set_up_services(const ApplicationBuilder& builder) {
  std::unique_ptr<SqlService> sql;
  for (const auto& service : builder.services) {
    if (service != "sql") continue;
    sqlite3* db = open_and_migrate(builder.sql_connection_key, builder.sql_migrations);
    sql = std::make_unique<SqlService>(builder.sql_connection_key, builder.sql_migrations, db);
  }
  if (!sql) throw std::runtime_error("the SQL service is not registered");
  return sql;
}

}  // namespace

std::optional<RunFailure> run_application(ApplicationBuilder builder, AppContext context) {
  const bool display = start_gtk();
  std::unique_ptr<SqlService> sql;
  // Without a display there is no window to present: the database's own failures still come first.
  std::optional<SingleInstance> instance;
  if (display) {
    instance.emplace();
    if (instance->handed_over()) return std::nullopt;
  }
  try {
    sql = set_up_services(builder);
  } catch (const DatabaseRefused& e) {
    return RunFailure(e.what(), e.advice());
  } catch (const std::exception& e) {
    return RunFailure(e.what());
  }
  if (!display) return RunFailure("cannot open the display");

  CommandRuntime& runtime = process_command_runtime();
  GtkDesktop desktop;
  HostServices services{context, desktop, *sql, runtime};
  Bridge bridge(BridgeTargets{services, own_commands(), process_command_services(), runtime});

  GtkWindow* window = create_main_window(context);
  desktop.set_window(window);
  instance->present_when_asked(window);

  WebViewSetup setup{
      context,
      bridge,
      services,
      started_by_web_driver(),
      // A transaction the old page left open must not outlive it.
      [&sql] { sql->page_reset(); },
      [window] { gtk_widget_destroy(GTK_WIDGET(window)); },
  };
  try {
    guard_window_close(window, create_app_web_view(window, setup));
  } catch (const std::exception& e) {
    gtk_widget_destroy(GTK_WIDGET(window));
    return RunFailure(e.what());
  }
  gtk_widget_show_all(GTK_WIDGET(window));
  instance->run();      // until the window is gone
  return std::nullopt;  // the SQL service closes its connection on the way out
}

}  // namespace tamsel::platform
