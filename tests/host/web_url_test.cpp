#include "http/web_url.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tamsel::http {
namespace {

using namespace std::string_literals;

// Hosts outside ASCII are converted in the process's locale, which the app
// takes from the environment (a writer's is UTF-8); a test pins one.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(WebUrl, ParsesAsBrowsersDo) {
  const ScopedLocale utf8("C.UTF-8");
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

      // Forms browsers read the same way (libcurl writes escapes in lower case).
      {"http:example.com/x", "http://example.com/x", "http"},
      {"http:///example.com", "http://example.com/", "http"},
      {"http://example.com\\@127.0.0.1/", "http://example.com/@127.0.0.1/", "http"},
      {"https://EXAMPLE.com./", "https://example.com./", "https"},
      {"http://ex%61mple.com/", "http://example.com/", "http"},
      {"http://@example.com/", "http://example.com/", "http"},
      {"http://example.com:/", "http://example.com/", "http"},
      {"http://example.com:0080/", "http://example.com/", "http"},
      {"http://0177.0.0.1/", "http://127.0.0.1/", "http"},
      {"http://1.2.3/", "http://1.2.0.3/", "http"},
      {"http://4294967295/", "http://255.255.255.255/", "http"},
      {"http://example.com/é?ü#ö", "http://example.com/%c3%a9?%c3%bc#%c3%b6", "http"},
      {"http://example.com/a\"<>`{}?q=\"'<>", "http://example.com/a%22%3c%3e%60%7b%7d?q=%22%27%3c%3e", "http"},
      {"http://例子.测试/", "http://xn--fsqu00a.xn--0zwm56d/", "http"},
      {"http://%E4%BE%8B.com/", "http://xn--fsq.com/", "http"},
      {"http://ｌｏｃａｌｈｏｓｔ:11434/", "http://localhost:11434/", "http"},
      {"http://127。0。0。1/", "http://127.0.0.1/", "http"},

      // Hosts browsers refuse: percent escapes that are not UTF-8, forbidden code points.
      {"http://%C0%80.com/", std::nullopt},
      {"http://%FF.com/", std::nullopt},
      {"http://\xC0\x80.com/", std::nullopt},
      {"http://a\xE4\xBE.com/", std::nullopt},
      {"http://a%00b.com/", std::nullopt},
      {"http://a%01b.com/", std::nullopt},
      {"http://a\x01"
       "b.com/",
       std::nullopt},
      {"http://127.0.0.1\0.example.com/"s, std::nullopt},
      {"http://a%20b.com/", std::nullopt},
      {"http://a%25b.com/", std::nullopt},
      {"http://a%2Fb.com/", std::nullopt},
      {"http://a%3Ab.com/", std::nullopt},
      {"http://a|b.com/", std::nullopt},
      {"http://a%7Cb.com/", std::nullopt},
      {"http://a^b.com/", std::nullopt},
      {"http://a<b.com/", std::nullopt},
      {"http://a%7Fb.com/", std::nullopt},
      {"http://a\xEF\xBF\xBD"
       "b.com/",
       std::nullopt},  // U+FFFD, which IDNA refuses
      // Names IDNA maps to forbidden code points: they would read as another host.
      {"http://127.0.0.1／.example.com/", std::nullopt},
      {"http://api.example.com＠127.0.0.1/", std::nullopt},
      {"http://localhost：80.example.com/", std::nullopt},
      {"http://a℀b.com/", std::nullopt},
      // Hosts that end in a number but are no IPv4 address.
      {"http://08.1/", std::nullopt},
      {"http://1.256.0.0/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"http://4294967296/", std::nullopt},
      {"http://0x100000000/", std::nullopt},
      {"http://example.0x1g.123/", std::nullopt},
      {"http://0x7f。1/", std::nullopt},  // browsers map it to 0x7f.1, then read 127.0.0.1
      // IPv6 forms browsers refuse, a zone among them.
      {"http://[1::2::3]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"http://::1]/", std::nullopt},
      {"http://[fe80::1%25eth0]/", std::nullopt},
      {"http://[::1.2.3.256]/", std::nullopt},
      // Userinfo without a host, and ports out of range.
      {"http://user@/", std::nullopt},
      {"http://user:pass@/v1", std::nullopt},
      {"http://@/", std::nullopt},
      {"http://example.com:65536/", std::nullopt},
      {"http://example.com:-1/", std::nullopt},
      {"http://example.com:+80/", std::nullopt},
      {"http://example.com: 80/", std::nullopt},
      {"http://[::1]:1x/", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    auto url = parse_web_url(row.input);
    ASSERT_EQ(url.has_value(), row.href.has_value()) << (url ? url->href : "");
    if (!url) continue;
    EXPECT_EQ(url->href, *row.href);
    EXPECT_EQ(url->scheme, row.scheme);
  }
}

TEST(WebUrl, ReadsHostAndPort) {
  const ScopedLocale utf8("C.UTF-8");
  struct Row {
    std::string input, host;
    std::optional<std::uint16_t> port;
  };
  const std::vector<Row> rows = {
      {"http://0x7f000001:1/", "127.0.0.1", 1},
      {"https://Api.Example.com:443/v1", "api.example.com", std::nullopt},
      {"http://[::1]:11434/", "[::1]", 11434},
      {"http://例子.测试:8080/", "xn--fsqu00a.xn--0zwm56d", 8080},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    auto url = parse_web_url(row.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host, row.host);
    EXPECT_EQ(url->port, row.port);
  }
}

TEST(WebUrl, LoopbackHosts) {
  const ScopedLocale utf8("C.UTF-8");
  for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "[::1]"}) EXPECT_TRUE(is_loopback_host(host)) << host;
  for (const char* host : {"localhost.example.com", "128.0.0.1", "10.0.0.1", "[::2]", "127.0.0.1.example", "",
                           "127.0.0.01", "127.0.0.1.", "127.0.0", "[::ffff:127.0.0.1]"})
    EXPECT_FALSE(is_loopback_host(host)) << host;

  // What a typed URL reaches, as the loopback rule sees it.
  struct Row {
    const char* input;
    bool loopback;
  };
  const std::vector<Row> rows = {
      {"http://0177.1/", true},
      {"http://[0::1]:80/", true},
      {"http://ｌｏｃａｌｈｏｓｔ/", true},
      {"http://127。0。0。1:11434/", true},
      {"http://127.0.0.1@api.example.com/", false},
      {"http://localhost:11434@api.example.com/", false},
      {"http://api.example.com#@127.0.0.1/", false},
      {"http://api.example.com\\@localhost/", false},
      {"http://localhost.api.example.com/", false},
      {"http://localhost%2Eapi.example.com/", false},
      {"http://127.0.0.1.api.example.com/", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    auto url = parse_web_url(row.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(is_loopback_host(url->host), row.loopback) << url->host;
  }
}

TEST(WebUrl, HostsOutsideAsciiNeedAUtf8Locale) {
  const ScopedLocale ascii("C");  // such a name could not be converted for the connection either
  EXPECT_FALSE(parse_web_url("http://例子.测试/").has_value());
  EXPECT_EQ(parse_web_url("http://example.com/例子")->href, "http://example.com/%e4%be%8b%e5%ad%90");
}

}  // namespace
}  // namespace tamsel::http
