#include "desktop_identity.h"

#include <gtk/gtk.h>

#include <string>

#include "app_paths.h"

namespace tamsel::platform {

bool start_gtk() {
  static const std::string application_id(kAppIdentifier);
  static const bool named = [] {  // GLib takes each name once
    g_set_prgname(application_id.c_str());
    g_set_application_name("塔姆塞");
    return true;
  }();
  (void)named;
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // GTK sets the class from the program name while it starts ("Com.…"): ours goes after it.
  gdk_set_program_class(application_id.c_str());
  return true;
}

}  // namespace tamsel::platform
