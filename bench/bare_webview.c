// The reference for the app's start: a bare WebKitGTK window, with no host
// behind it, that shows the same built front end (frontend/dist) through a
// custom scheme. Prints one JSON line once the page has painted (and shown
// its editor, or given up on it), with the page's timings relative to its own
// navigation start, then stays open until standard input closes, so the
// caller can read its memory.
//
//   bare-webview <folder of index.html> [page]
//
// Started by WebKitWebDriver (as the app is in the end-to-end tests), the
// window is the driver's to drive instead: no timings, and it ends when the
// driver closes it. `page` names another page of the folder to show.
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* g_folder;

static const char* content_type_for(const char* path) {
  static const struct { const char* suffix; const char* type; } types[] = {
      {".html", "text/html"},  {".js", "text/javascript"}, {".css", "text/css"},
      {".png", "image/png"},   {".svg", "image/svg+xml"},  {".woff2", "font/woff2"},
      {".woff", "font/woff"},  {".ttf", "font/ttf"},       {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
  };
  for (size_t i = 0; i < G_N_ELEMENTS(types); i++)
    if (g_str_has_suffix(path, types[i].suffix)) return types[i].type;
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path == NULL || strcmp(path, "") == 0 || strcmp(path, "/") == 0) path = "/index.html";
  gchar* contents = NULL;
  gsize length = 0;
  GError* error = NULL;
  gchar* file = g_build_filename(g_folder, path, NULL);
  if (strstr(path, "..") != NULL) {
    error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "outside the page folder");
  } else if (g_file_get_contents(file, &contents, &length, &error)) {
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)length);
    webkit_uri_scheme_response_set_content_type(response, content_type_for(path));
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }
  if (error != NULL) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  }
  g_free(file);
}

// Notes when the editor first shows, in the frame after it appeared. With no
// host behind the page its library is an empty one of the page's own.
static const char kWatchEditor[] =
    "(() => { const seen = () => document.querySelector('.ProseMirror') !== null;"
    " const mark = () => requestAnimationFrame(() => { window.__bareDesk = performance.now(); });"
    " if (seen()) { mark(); return; }"
    " const observer = new MutationObserver(() => { if (seen()) { observer.disconnect(); mark(); } });"
    " observer.observe(document, { subtree: true, childList: true }); })()";

// Answers once paint and load are known and the editor has shown, or 10 s after the load.
static const char kTimings[] =
    "(() => { const load = (performance.getEntriesByType('navigation')[0] || {}).loadEventEnd || null;"
    " const paint = (performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint') || {}).startTime ?? null;"
    " const desk = window.__bareDesk ?? null;"
    " if (paint === null || load === null || (desk === null && performance.now() < load + 10000)) return 'wait';"
    " return JSON.stringify({ origin: performance.timeOrigin, firstPaint: paint, loadEnd: load, desk }); })()";

static gboolean ask_timings(gpointer view);

static void on_timings(GObject* view, GAsyncResult* result, gpointer unused) {
  (void)unused;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, NULL);
  gchar* text = value ? jsc_value_to_string(value) : NULL;
  // Paint timing is recorded a little after the load ends; ask again until it is there.
  if (text != NULL && strcmp(text, "wait") != 0) {
    g_print("%s\n", text);
  } else {
    g_timeout_add(25, ask_timings, view);
  }
  g_free(text);
  if (value) g_object_unref(value);
}

static gboolean ask_timings(gpointer view) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), kTimings, -1, NULL, NULL, NULL, on_timings, NULL);
  return G_SOURCE_REMOVE;
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer unused) {
  (void)unused;
  if (event == WEBKIT_LOAD_COMMITTED)
    webkit_web_view_evaluate_javascript(view, kWatchEditor, -1, NULL, NULL, NULL, NULL, NULL);
  if (event == WEBKIT_LOAD_FINISHED) ask_timings(view);
}

static gboolean on_input_closed(GIOChannel* channel, GIOCondition condition, gpointer unused) {
  (void)unused;
  gchar buffer[64];
  gsize read = 0;
  if ((condition & (G_IO_HUP | G_IO_ERR)) ||
      g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, NULL) != G_IO_STATUS_NORMAL || read == 0) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

static GtkWidget* g_view;

static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer unused) {
  (void)session;
  (void)unused;
  return WEBKIT_WEB_VIEW(g_view);
}

static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer unused) {
  (void)context;
  (void)unused;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "bare-webview");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), NULL);
}

int main(int argc, char** argv) {
  // The driver puts its own switches (--automation) before the caller's arguments.
  const char* operands[2] = {NULL, "index.html"};
  int count = 0;
  for (int i = 1; i < argc; i++)
    if (!g_str_has_prefix(argv[i], "--") && count < 2) operands[count++] = argv[i];
  if (count == 0) {
    g_printerr("usage: bare-webview <folder of index.html> [page]\n");
    return 2;
  }
  g_folder = operands[0];
  const char* server = g_getenv("WEBKIT_INSPECTOR_SERVER");
  const gboolean automation = server != NULL && *server != '\0';
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), NULL);
  }
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "bench", serve, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webview");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  GtkWidget* view = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", automation, NULL));
  g_view = view;
  if (automation) {
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  } else {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  gchar* uri = g_strconcat("bench://page/", operands[1], NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);

  if (!automation) {
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(input, NULL, NULL);
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_input_closed, NULL);
  }
  gtk_main();
  return 0;
}
