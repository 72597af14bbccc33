#pragma once
// The one window `main`: its size, minimum size, place, title and icon.
#include <gtk/gtk.h>

#include "app_context.h"

namespace tamsel::platform {

GtkWindow* create_main_window(const AppContext& context);

// Gives a window the application's icons ("/32x32.png" and the larger ones).
void set_window_icons(GtkWindow* window, const EmbeddedFileTable* icons);

}  // namespace tamsel::platform
