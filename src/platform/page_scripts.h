#pragma once
// Scripts the shell puts into every page it shows.

namespace tamsel::platform {

// The opener's link rule: a primary-button click (no Alt or Meta, not already
// handled) on a link with target _blank, or on any link with Ctrl or Shift,
// to an http, https, mailto or tel URL opens it with the system's handler
// instead of navigating the window.
extern const char* const kLinkRuleScript;

}  // namespace tamsel::platform
