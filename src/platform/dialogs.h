#pragma once
// The native save dialog and folder picker, shown on the GTK main loop
// without blocking it; the answer comes back through a callback.
#include <gtk/gtk.h>

#include "dialog_options.h"

namespace tamsel::platform {

void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options, DialogDone done);
void show_open_dialog(GtkWindow* parent, const OpenDialogOptions& options, DialogDone done);

}  // namespace tamsel::platform
