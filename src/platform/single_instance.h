#pragma once
// One Tamsel per desktop session. The application id is registered on the
// session bus (GtkApplication); a start that finds it taken asks the running
// Tamsel to present its window and goes no further. Without a session bus, or
// when registering fails, the process goes on alone: the library lock still
// keeps a second process out of the same library.
#include <gtk/gtk.h>

namespace tamsel::platform {

class SingleInstance {
 public:
  SingleInstance();  // registers the id; GTK must have started
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Another Tamsel held the id: it was asked to present its window.
  bool handed_over() const { return handed_over_; }

  // The window another start presents; set before it is shown, so that the
  // desktop sees it belongs to the application id.
  void present_when_asked(GtkWindow* window);

  // Runs the event loop until that window is gone; the id is given up as the
  // loop ends, so that the next start does not find a closing Tamsel.
  void run();

 private:
  GtkApplication* application_ = nullptr;
  GtkWindow* window_ = nullptr;
  bool handed_over_ = false;
};

}  // namespace tamsel::platform
