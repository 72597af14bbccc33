/*
 * Builds the WebKitGTK view inside the app's window and keeps navigation within the app's own
 * pages. create_app_web_view makes a persistent web context, injects the bridge's page script,
 * builds the view, attaches the bridge and connects the signal handlers before it starts the first
 * load. The handlers receive the caller's WebViewSetup as a raw pointer, and the automation
 * handler does the same with its AppContext, so both must outlive the view. Under automation,
 * g_main_view is how the driver's session gets the view that is already on screen.
 */
#include "web_view.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge_protocol.h"
#include "page_scripts.h"
#include "scheme_handler.h"
#include "web_view_compositing.h"
#include "web_view_folders.h"

namespace tamsel::platform {

namespace {

// A borrowed pointer with no reference of its own. It is read when a session asks for a view,
// because the view does not exist yet when the automation handler is connected.
WebKitWebView* g_main_view = nullptr;  // what the driver's session drives

// localStorage, sessionStorage and IndexedDB live under the app's data folder
// and survive a restart; the web view's cache lives in the cache folder.
WebKitWebContext* create_web_context(const AppContext& context, bool automation) {
  const WebViewFolders folders = prepare_web_view_folders();
  const std::string data = folders.data.string();
  const std::string cache = folders.cache.string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data_manager);
  // The context holds its own reference to the data manager, so the local one can go.
  g_object_unref(data_manager);
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The scheme has to be known to the context before the first page load asks for it.
  register_app_scheme(web_context, context);
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    // Runs when a driver session starts, long after this function has returned, so it reaches the
    // AppContext through the pointer. The const_cast below only fits gpointer; the handler casts
    // back to const.
    g_signal_connect(
        web_context, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
          const auto* ctx = static_cast<const AppContext*>(data);
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, ctx->package_name.c_str());
          webkit_application_info_set_version(info, static_cast<guint64>(ctx->version.major),
                                              static_cast<guint64>(ctx->version.minor),
                                              static_cast<guint64>(ctx->version.patch));
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          // The session gets the existing view instead of a new one. WebKit accepts it because it
          // was built with is-controlled-by-automation set.
          g_signal_connect(
              session, "create-web-view",
              G_CALLBACK(+[](WebKitAutomationSession*, gpointer) -> WebKitWebView* { return g_main_view; }), nullptr);
        }),
        const_cast<AppContext*>(&context));
  }
  return web_context;
}

// The two about: addresses are what empty and srcdoc frames load. They match exactly, so
// "about:blank#x" does not pass by that comparison.
bool stays_in_app(std::string_view uri) { return is_app_url(uri) || uri == "about:blank" || uri == "about:srcdoc"; }

// The window and its frames show only the app's own pages. A link the writer
// clicks to an outside address goes to the system's handler instead.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // FALSE leaves other decisions, such as those on responses, to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto& setup = *static_cast<WebViewSetup*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string target = uri ? uri : "";
  // A new-window request never leaves here, even for an app page: it is always cancelled below.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && stays_in_app(target)) return FALSE;

  webkit_policy_decision_ignore(decision);
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // A script that sets the location to an outside address is not a link click, so it is cancelled
  // and nothing opens.
  if (clicked && webkit_navigation_action_is_user_gesture(action) && opener_allows_url(setup.context, target))
    open_url(setup.services, target, [](Outcome) {});
  return TRUE;
}

// Geolocation, notifications, camera and the like are never granted.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& setup = *static_cast<WebViewSetup*>(data);
  // An empty std::function throws when called, hence the test.
  if (event == WEBKIT_LOAD_STARTED && setup.on_page_start) setup.on_page_start();
}

}  // namespace

// WebKitWebDriver sets this variable for the browser it launches. An empty value counts as unset.
bool started_by_web_driver() {
  const char* server = std::getenv("WEBKIT_INSPECTOR_SERVER");
  return server != nullptr && *server != '\0';
}

WebKitWebView* create_app_web_view(GtkWindow* window, WebViewSetup& setup) {
  WebKitWebContext* web_context = create_web_context(setup.context, setup.automation);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string page_script = page_bridge_script(setup.bridge.frame_key());
  // Top frame only, because the script is built with the bridge's frame key and embedded frames
  // must not receive it. Document start puts it ahead of the page's own scripts.
  WebKitUserScript* script = webkit_user_script_new(page_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  apply_compositing_policy(settings);
  use_steady_scroll_bars();

  // The context, content manager and automation flag can only be given at construction, so they go
  // through g_object_new.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                            content, "settings", settings, "is-controlled-by-automation",
                                            setup.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_main_view = view;  // the web context stays for the life of the process

  setup.bridge.attach(webkit_web_view_get_user_content_manager(view), view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &setup);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &setup);
  if (setup.automation)
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                       auto& s = *static_cast<WebViewSetup*>(data);
                       if (s.on_close) s.on_close();
                     }),
                     &setup);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Last, so that the first load already meets the bridge and the handlers, on_page_start
  // included.
  webkit_web_view_load_uri(view, app_url(setup.context.window.page).c_str());
  return view;
}

}  // namespace tamsel::platform
