#include "web_view_compositing.h"

#include "graphics/compositing_policy.h"

namespace tamsel::platform {

void apply_compositing_policy(WebKitSettings* settings) {
  const graphics::CompositingChoice choice =
      graphics::choose_compositing(graphics::render_node_drivers(), process_environment());
  const bool off = choice.compositing == graphics::Compositing::kOff;
  if (off) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_debug("web view compositing: %s (%s)", off ? "off" : "engine default", choice.reason.c_str());
}

void use_steady_scroll_bars() {
  // Overlay scroll bars fade in again and again while the writer types, though nothing scrolls,
  // and out a second later, and the page redraws the scroller at every frame of each fade (the
  // whole text's scroller in some of them). Scroll bars that stay put cost nothing between keys;
  // the page draws them slim itself (styles/index.css).
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_set(settings, "gtk-overlay-scrolling", FALSE, nullptr);
}

}  // namespace tamsel::platform
