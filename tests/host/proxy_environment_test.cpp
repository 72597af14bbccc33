/*
 * Checks which proxy and which list of exceptions result from a set of environment variables. Each
 * row gives the variables as a map, which is turned into a lookup function and passed to the code
 * under test along with the scheme of the request.
 */
#include "http/proxy_environment.h"

#include <gtest/gtest.h>

#include <map>

#include "test_support.h"

namespace tamsel::http {
namespace {

TEST(ProxyEnvironment, UpperCaseFirstThenLowerCaseThenAllProxy) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string scheme, proxy, no_proxy;
  };
  // These loopback entries are expected at the end of the exceptions, after the user's own list. A
  // lone "*" already exempts every host, so nothing is added to it.
  const std::string loopback = "localhost,127.0.0.0/8,::1";
  const std::vector<Row> rows = {
      {"nothing", {}, "https", "", loopback},
      {"upper wins", {{"HTTPS_PROXY", "http://a:1"}, {"https_proxy", "http://b:1"}}, "https", "http://a:1", loopback},
      {"lower when upper unset", {{"https_proxy", "http://b:1"}}, "https", "http://b:1", loopback},
      {"all proxy", {{"all_proxy", "socks5://c:1"}}, "https", "socks5://c:1", loopback},
      {"http for http", {{"HTTP_PROXY", "http://d:1"}, {"HTTPS_PROXY", "http://a:1"}}, "http", "http://d:1", loopback},
      {"no proxy list", {{"NO_PROXY", "example.cn"}}, "https", "", "example.cn," + loopback},
      {"no proxy wildcard", {{"no_proxy", "*"}}, "https", "", "*"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const EnvironmentLookup lookup = testing_support::environment_of(row.environment);
    ProxySettings settings = proxy_settings_for(row.scheme, lookup);
    EXPECT_EQ(settings.proxy, row.proxy);
    EXPECT_EQ(settings.no_proxy, row.no_proxy);
  }
}

}  // namespace
}  // namespace tamsel::http
