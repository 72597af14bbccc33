#include "web_view_compositing.h"

#include "graphics/compositing_policy.h"

namespace tamsel::platform {

void apply_compositing_policy(WebKitSettings* settings) {
  const graphics::CompositingChoice choice =
      graphics::choose_compositing(graphics::render_node_drivers(), process_environment());
  if (choice.compositing == graphics::Compositing::off)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_debug("web view compositing: %s (%s)", choice.compositing == graphics::Compositing::off ? "off" : "engine default",
          choice.reason.c_str());
}

}  // namespace tamsel::platform
