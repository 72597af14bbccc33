#pragma once
// The web view's compositing, chosen for this machine's GL (graphics/compositing_policy.h).
#include <webkit2/webkit2.h>

namespace tamsel::platform {

// Sets `settings`' hardware acceleration policy before the view is made with them.
void apply_compositing_policy(WebKitSettings* settings);

}  // namespace tamsel::platform
