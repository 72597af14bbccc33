/*
 * Forwards dialog and URL requests to the namespace's free functions, with the held window as the
 * dialogs' parent.
 */
#include "gtk_desktop.h"

#include <utility>

#include "dialogs.h"
#include "opener.h"

namespace tamsel::platform {

void GtkDesktop::show_save_dialog(const SaveDialogOptions& options, DialogDone done) {
  // The `platform::` is needed: inside the class the bare name finds this method, which takes no
  // window.
  platform::show_save_dialog(window_, options, std::move(done));
}

void GtkDesktop::show_open_dialog(const OpenDialogOptions& options, DialogDone done) {
  platform::show_open_dialog(window_, options, std::move(done));
}

void GtkDesktop::open_with_system(const std::string& url, std::function<void(std::optional<std::string>)> done) {
  platform::open_with_system(url, std::move(done));
}

void GtkDesktop::set_always_on_top(bool above) {
  // Without a window the request is dropped.
  if (window_ != nullptr) gtk_window_set_keep_above(window_, above);
}

}  // namespace tamsel::platform
