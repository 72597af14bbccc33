#include "close_guard.h"

#include <string>

namespace tamsel::platform {

namespace {

struct CloseGuard {
  GtkWindow* window;
  WebKitWebView* view;
  bool flushing = false;
  bool closed = false;
  guint timeout_source = 0;
};

void close_now(CloseGuard* guard) {
  if (guard->closed) return;
  guard->closed = true;
  if (guard->timeout_source != 0) {
    g_source_remove(guard->timeout_source);
    guard->timeout_source = 0;
  }
  gtk_widget_destroy(GTK_WIDGET(guard->window));
}

void on_flush_finished(GObject* view, GAsyncResult* result, gpointer data) {
  // Whether the page saved or failed, it has done what it can; a failed save
  // was already shown to the writer and stays in the page's own retry.
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  close_now(static_cast<CloseGuard*>(data));
}

gboolean on_flush_timeout(gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  guard->timeout_source = 0;
  close_now(guard);
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  if (guard->closed) return FALSE;
  if (guard->flushing) return TRUE;  // a second click waits for the same save
  guard->flushing = true;
  const std::string body = std::string("const hook = window.") + kBeforeCloseHook +
                           ";\n"
                           "if (typeof hook === 'function') await hook();\n"
                           "return true;";
  webkit_web_view_call_async_javascript_function(guard->view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_flush_finished, guard);
  guard->timeout_source = g_timeout_add(kCloseFlushTimeoutMs, on_flush_timeout, guard);
  return TRUE;  // the window closes once the page has saved
}

}  // namespace

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  // Lives as long as the window; the process ends with it.
  auto* guard = new CloseGuard{window, view};
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), guard);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](gpointer data) {
                             auto* g = static_cast<CloseGuard*>(data);
                             g->closed = true;
                             if (g->timeout_source != 0) g_source_remove(g->timeout_source);
                             g->timeout_source = 0;
                           }),
                           guard);
}

}  // namespace tamsel::platform
