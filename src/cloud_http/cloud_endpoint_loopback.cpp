// Test builds only: the origin of a cloud service on this machine and the
// certificate authority it was made with, from TAMSEL_TEST_CLOUD_ORIGIN and
// TAMSEL_TEST_CLOUD_CA. Only https origins on a loopback host are taken;
// anything else answers the origin error, so such a build cannot be pointed
// at another machine. Certificates are still verified.
#include <cstdlib>

#include "cloud_endpoint.h"
#include "http/web_url.h"

namespace tamsel::cloud {

namespace {
// Not a valid origin: every request then answers the origin error.
constexpr const char* kRefusedOrigin = "https://refused.invalid/?";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
}  // namespace

CloudEndpoint built_in_cloud_endpoint() {
  const std::string origin = environment("TAMSEL_TEST_CLOUD_ORIGIN");
  auto url = http::parse_web_url(origin);
  const bool loopback_https =
      url && url->scheme == "https" && http::is_loopback_host(url->host) && url->href == origin + "/";
  if (!loopback_https) return {kRefusedOrigin, {}};
  return {origin, environment("TAMSEL_TEST_CLOUD_CA")};
}

}  // namespace tamsel::cloud
