#pragma once
// Absolute URLs read the way web browsers read them (the URL Standard's
// basic parser without a base URL), so that the address the writer typed
// means here what it means everywhere else. Hosts outside ASCII are kept
// as Unicode; the HTTP library turns them into their ASCII form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::http {

struct WebUrl {
  std::string scheme;  // lower case
  std::string host;    // serialised: lower-case domain, dotted IPv4, or [IPv6]; may be empty
  std::optional<std::uint16_t> port;  // absent for the scheme's default port
  std::string href;    // the whole URL in normalised form
};

// nullopt when the text is not an absolute URL.
std::optional<WebUrl> parse_web_url(std::string_view input);

// localhost, 127.0.0.0/8 or [::1].
bool is_loopback_host(const std::string& serialised_host);

}  // namespace tamsel::http
