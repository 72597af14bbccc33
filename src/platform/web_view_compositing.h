#pragma once
// How the web view draws: its compositing, chosen for this machine's GL
// (graphics/compositing_policy.h), and its scroll bars.
#include <webkit2/webkit2.h>

namespace tamsel::platform {

// Sets `settings`' hardware acceleration policy before the view is made with them.
void apply_compositing_policy(WebKitSettings* settings);

// Scroll bars that do not fade in and out, so that a scroller is not redrawn while nothing scrolls.
// Before the first web view is made.
void use_steady_scroll_bars();

}  // namespace tamsel::platform
