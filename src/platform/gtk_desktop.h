#pragma once
// The desktop that the host operations reach, on GTK: dialogs parented to
// the window, the system's URL handler, keeping the window above others.
#include <gtk/gtk.h>

#include "host_operations.h"

namespace tamsel::platform {

class GtkDesktop final : public Desktop {
 public:
  void set_window(GtkWindow* window) { window_ = window; }

  void show_save_dialog(const SaveDialogOptions& options, DialogDone done) override;
  void show_open_dialog(const OpenDialogOptions& options, DialogDone done) override;
  void open_with_system(const std::string& url, std::function<void(std::optional<std::string>)> done) override;
  void set_always_on_top(bool above) override;

 private:
  GtkWindow* window_ = nullptr;
};

}  // namespace tamsel::platform
