#include "http/web_url.h"

#include <gtest/gtest.h>

namespace tamsel::http {
namespace {

TEST(WebUrl, ParsesAsBrowsersDo) {
  struct Row {
    std::string input;
    std::optional<std::string> href;  // nullopt: not an absolute URL
    std::string scheme = {};
  };
  const std::vector<Row> rows = {
      {"https://api.example.com/v1/chat/completions", "https://api.example.com/v1/chat/completions", "https"},
      {"HTTP://LocalHost:11434/v1/chat/completions", "http://localhost:11434/v1/chat/completions", "http"},
      {"https://api.example.com:443/v1", "https://api.example.com/v1", "https"},
      {"http://example.com", "http://example.com/", "http"},
      {"  http://example.com/a b\t", "http://example.com/a%20b", "http"},
      {"http:\\\\example.com\\x\\..\\y", "http://example.com/y", "http"},
      {"http://example.com/a/./b/../c?q=a b#frag", "http://example.com/a/c?q=a%20b#frag", "http"},
      {"http://0x7f.1/v1", "http://127.0.0.1/v1", "http"},
      {"http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/", "http"},
      {"http://user:pa ss@example.com/", "http://user:pa%20ss@example.com/", "http"},
      {"localhost:11434/v1/chat/completions", "localhost:11434/v1/chat/completions", "localhost"},
      {"ftp://files.example.com/", "ftp://files.example.com/", "ftp"},
      {"127.0.0.1:11434/v1", std::nullopt},
      {"api.example.com/v1", std::nullopt},
      {"", std::nullopt},
      {"http://", std::nullopt},
      {"http://exa mple.com/", std::nullopt},
      {"http://example.com:99999/", std::nullopt},
      {"http://example.com:8o/", std::nullopt},
      {"http://256.0.0.1/", std::nullopt},
      {"http://[::1/", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    auto url = parse_web_url(row.input);
    ASSERT_EQ(url.has_value(), row.href.has_value());
    if (!url) continue;
    EXPECT_EQ(url->href, *row.href);
    EXPECT_EQ(url->scheme, row.scheme);
  }
}

TEST(WebUrl, LoopbackHosts) {
  for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]"}) EXPECT_TRUE(is_loopback_host(host)) << host;
  for (const char* host : {"localhost.example.com", "128.0.0.1", "10.0.0.1", "[::2]", "127.0.0.1.example", ""})
    EXPECT_FALSE(is_loopback_host(host)) << host;
  EXPECT_EQ(parse_web_url("http://0x7f000001:1/")->host, "127.0.0.1");
}

}  // namespace
}  // namespace tamsel::http
