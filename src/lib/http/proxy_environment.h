#pragma once
// Proxies come only from the environment, and are set on every request
// explicitly so that the HTTP library reads nothing of its own accord.
#include <string>

#include "environment.h"

namespace tamsel::http {

struct ProxySettings {
  std::string proxy;     // empty: no proxy
  std::string no_proxy;  // hosts that go direct; loopback always does
};

// The proxy for a URL of the given scheme ("http" or "https"): HTTPS_PROXY
// (or HTTP_PROXY) first, then ALL_PROXY; each upper-case name wins over its
// lower-case form, which is read only when the upper-case one is unset.
ProxySettings proxy_settings_for(const std::string& scheme, const EnvironmentLookup& environment);

}  // namespace tamsel::http
