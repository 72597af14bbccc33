#pragma once
// The one window `main`: its size, minimum size, place, title and icon.
#include <gtk/gtk.h>

#include "app_context.h"

namespace tamsel::platform {

GtkWindow* create_main_window(const AppContext& context);

}  // namespace tamsel::platform
