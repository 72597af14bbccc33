#pragma once
// Closing the window must not lose typing: before the window goes, the page
// is asked to save what the writer typed. When text is still unsaved after
// that (or the page does not answer within a bound), the window asks the
// writer, as a word processor does: keep waiting (it closes by itself once
// everything is saved) or close anyway.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tamsel::platform {

// How long the window waits for the page's answer before it asks the writer.
inline constexpr guint kCloseFlushTimeoutMs = 3000;

// The page's hook: a function on window, given {untilSaved}, that saves what
// it can and answers null when everything is stored, else the question to ask
// ({title, message, keepWaiting, closeAnyway}, handed to the host as JSON
// text). With untilSaved it first waits,
// without a bound, until nothing is left unsaved. A page without it closes at once.
inline constexpr const char* kBeforeCloseHook = "__tamselBeforeClose";

// Intercepts the window's close request: runs the page's hook and destroys the
// window once it answers that everything is saved, or once the writer chose to
// close anyway.
void guard_window_close(GtkWindow* window, WebKitWebView* view);

}  // namespace tamsel::platform
