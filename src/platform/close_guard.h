#pragma once
// Closing the window must not lose typing: before the window goes, the page
// is asked to save what the writer typed, and the window waits for that
// (bounded, so a stuck page can never keep the window open).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tamsel::platform {

// How long the window waits for the page's save before it closes anyway.
inline constexpr guint kCloseFlushTimeoutMs = 3000;

// The page's hook: a function on window that returns a promise settling once
// every unsaved edit is stored. A page without it closes at once.
inline constexpr const char* kBeforeCloseHook = "__tamselBeforeClose";

// Intercepts the window's close request: runs the page's hook, then destroys
// the window when it settles or after kCloseFlushTimeoutMs, whichever is first.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace tamsel::platform
