#pragma once
// The web view of window `main`: a persistent web context that serves the
// embedded front end, the bridge, the link rule and the navigation rules.
#include <webkit2/webkit2.h>

#include <functional>

#include "app_context.h"
#include "bridge.h"
#include "host_operations.h"

namespace tamsel::platform {

struct WebViewSetup {
  const AppContext& context;
  Bridge& bridge;
  HostServices& services;
  // Started by WebKitWebDriver: the view is built for automation and handed
  // to the driver's session.
  bool automation = false;
  std::function<void()> on_page_start;  // each time the page (re)loads
  std::function<void()> on_close;       // the driver's session closed the view
};

// Builds the view inside `window` and starts loading the app's page.
// `setup` must outlive the view.
WebKitWebView* create_app_web_view(GtkWindow* window, WebViewSetup& setup);

// Whether this process was started by WebKitWebDriver.
bool started_by_web_driver();

}  // namespace tamsel::platform
