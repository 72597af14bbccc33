#pragma once
// The script the shell puts into the top frame of every page it shows.
// The whole save path: docs/save-path.md.
#include <string>
#include <string_view>

namespace tamsel::platform {

// Two things, at document start, before the page's own scripts:
// - The bridge's postMessage is wrapped so that every message goes out as
//   `frame_key` followed by its JSON text. A frame inside the page has only
//   the unwrapped handler, so the host can refuse what it posts. A message
//   that JSON cannot carry (a function in it, a cycle, nesting too deep to
//   write out) is refused here at once, so every call settles.
// - The opener's link rule: a primary-button click (no Alt or Meta, not
//   already handled) on a link with target _blank, or on any link with Ctrl
//   or Shift, to an http, https, mailto or tel URL opens it with the
//   system's handler instead of navigating the window.
std::string page_bridge_script(std::string_view frame_key);

}  // namespace tamsel::platform
