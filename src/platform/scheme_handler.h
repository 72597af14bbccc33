#pragma once
// Serves the embedded front end under tamsel://app/ with the page's
// content-security policy on every response.
#include <webkit2/webkit2.h>

#include "app_context.h"

namespace tamsel::platform {

// `context` must outlive the web context.
void register_app_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace tamsel::platform
