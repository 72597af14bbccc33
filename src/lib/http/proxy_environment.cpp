#include "proxy_environment.h"

namespace tamsel::http {

namespace {

// A proxy elsewhere cannot reach this machine's loopback: such requests go direct.
constexpr const char* kLoopbackHosts = "localhost,127.0.0.0/8,::1";

std::string variable(const EnvironmentLookup& environment, const char* upper, const char* lower) {
  if (auto value = environment(upper)) return *value;
  return environment(lower).value_or("");
}

}  // namespace

ProxySettings proxy_settings_for(const std::string& scheme, const EnvironmentLookup& environment) {
  ProxySettings settings;
  settings.proxy = scheme == "https" ? variable(environment, "HTTPS_PROXY", "https_proxy")
                                     : variable(environment, "HTTP_PROXY", "http_proxy");
  if (settings.proxy.empty()) settings.proxy = variable(environment, "ALL_PROXY", "all_proxy");
  const std::string listed = variable(environment, "NO_PROXY", "no_proxy");
  // "*" alone means every host, and only when it stands alone.
  settings.no_proxy = listed.empty() ? kLoopbackHosts : listed == "*" ? listed : listed + "," + kLoopbackHosts;
  return settings;
}

}  // namespace tamsel::http
