#pragma once
// Absolute http and https URLs read the way web browsers read them, so that
// the address the writer typed means here what it means everywhere else, and
// never reaches a host that browsers would refuse. libcurl splits the URL and
// checks its parts; browsers' rules it does not keep are kept here. A host
// outside ASCII is given in its ASCII (punycode) form, converted in the
// process's locale, and checked in that form. Other schemes are read for
// their scheme alone: nothing is ever sent to them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::http {

struct WebUrl {
  std::string scheme;                 // lower case
  std::string host;                   // lower-case ASCII domain, dotted IPv4 or [IPv6]; empty for other schemes
  std::optional<std::uint16_t> port;  // absent for the scheme's default port
  std::string href;                   // the whole URL in normalised form; for other schemes the text as read
};

// nullopt when the text is not an absolute URL.
std::optional<WebUrl> parse_web_url(std::string_view input);

// localhost, 127.0.0.0/8 or [::1].
bool is_loopback_host(const std::string& serialised_host);

}  // namespace tamsel::http
