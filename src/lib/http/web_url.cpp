#include "web_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "utf8_text.h"

#ifndef CURLU_PUNYCODE
#error "libcurl 7.88 or later is needed: it gives hosts outside ASCII in their ASCII form"
#endif

namespace tamsel::http {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Leading and trailing C0 controls and spaces go; tabs and line breaks go everywhere.
std::string clean_input(std::string_view input) {
  std::size_t begin = 0, end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string out;
  for (char c : input.substr(begin, end - begin))
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// The text before the first ":" when it is a scheme, in lower case.
std::optional<std::string> read_scheme(std::string_view text) {
  if (text.empty() || !is_alpha(text[0])) return std::nullopt;
  std::size_t colon = 1;
  while (colon < text.size() && (is_alpha(text[colon]) || is_digit(text[colon]) || text[colon] == '+' ||
                                 text[colon] == '-' || text[colon] == '.'))
    ++colon;
  if (colon == text.size() || text[colon] != ':') return std::nullopt;
  std::string scheme;
  for (char c : text.substr(0, colon)) scheme += lower(c);
  return scheme;
}

// Browsers read "\" as "/" before the query and take any number of slashes
// after "http:"; libcurl takes "/" only, and "//" before the host.
std::string with_plain_slashes(const std::string& scheme, std::string_view rest) {
  std::string text(rest);
  const std::size_t query_or_fragment = std::min(text.find('?'), text.find('#'));
  std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(query_or_fragment, text.size())), '\\',
               '/');
  text.erase(0, text.find_first_not_of('/'));
  return scheme + "://" + text;
}

// The bytes browsers percent-encode in each part of a URL; libcurl keeps
// them as typed.
enum class EncodeSet { kUserinfo, kPath, kQuery, kFragment };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::kFragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::kQuery: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case EncodeSet::kPath:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::kUserinfo:
      return needs_encoding(c, EncodeSet::kPath) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
  }
  return false;
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (needs_encoding(c, set)) {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0xF];
    } else {
      out += raw;
    }
  }
  return out;
}

// What browsers refuse in a domain once its percent escapes are decoded.
bool is_forbidden_domain_char(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::strchr("#%/:<>?@[\\]^|", c) != nullptr;
}

// Whether the last label (a final dot aside) is a number, which makes
// browsers read the whole host as an IPv4 address or refuse it.
bool ends_in_a_number(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  const std::string_view label = domain.substr(domain.rfind('.') + 1);  // npos + 1 is 0: the whole domain
  if (label.empty()) return false;
  if (std::all_of(label.begin(), label.end(), is_digit)) return true;
  return label.size() >= 2 && label[0] == '0' && lower(label[1]) == 'x' &&
         std::all_of(label.begin() + 2, label.end(), is_hex);
}

// Four decimal numbers up to 255 without leading zeros: the one form in
// which an IPv4 address is written out.
bool is_dotted_quad(std::string_view host) {
  int parts = 0;
  for (std::size_t start = 0; start <= host.size(); ++parts) {
    std::size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
        !std::all_of(part.begin(), part.end(), is_digit) || std::stoi(std::string(part)) > 255)
      return false;
    start = end + 1;
  }
  return parts == 4;
}

// A bracketed IPv6 address libcurl has already read; otherwise a domain
// without forbidden characters or an IPv4 address, which libcurl writes out
// as a dotted quad whatever form it was typed in.
bool is_acceptable_host(std::string_view host) {
  if (!host.empty() && host.front() == '[') return true;
  if (host.empty() || !is_ascii(host)) return false;
  if (std::any_of(host.begin(), host.end(), [](char c) { return is_forbidden_domain_char(c); })) return false;
  return !ends_in_a_number(host) || is_dotted_quad(host);
}

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

CurlUrl curl_parse(const std::string& text) {
  CurlUrl url(curl_url(), &curl_url_cleanup);
  if (url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) url.reset();
  return url;
}

std::optional<std::string> get_part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

bool set_part(CURLU* url, CURLUPart part, const char* value) { return curl_url_set(url, part, value, 0) == CURLUE_OK; }

bool encode_part(CURLU* url, CURLUPart part, EncodeSet set) {
  const auto value = get_part(url, part);
  if (!value) return true;
  const std::string encoded = percent_encode(*value, set);
  return encoded == *value || set_part(url, part, encoded.c_str());
}

std::optional<WebUrl> read_http_url(const std::string& scheme, std::string_view rest) {
  if (rest.find('\0') != std::string_view::npos) return std::nullopt;  // libcurl would read only up to it
  CurlUrl url = curl_parse(with_plain_slashes(scheme, rest));
  if (!url) return std::nullopt;
  auto host = get_part(url.get(), CURLUPART_HOST);  // its percent escapes decoded
  if (!host || !is_valid_utf8(*host)) return std::nullopt;
  // A name outside ASCII is checked in the ASCII form it is sent in, where
  // IDNA may have mapped characters to "/", ":", "@" or digits and dots.
  // Nothing for names IDNA refuses, and in a locale that is not UTF-8.
  if (!is_ascii(*host)) host = get_part(url.get(), CURLUPART_HOST, CURLU_PUNYCODE);
  if (!host || !is_acceptable_host(*host) || get_part(url.get(), CURLUPART_ZONEID)) return std::nullopt;
  std::transform(host->begin(), host->end(), host->begin(), lower);
  if (!set_part(url.get(), CURLUPART_HOST, host->c_str())) return std::nullopt;

  // Browsers leave out an empty "@".
  const auto user = get_part(url.get(), CURLUPART_USER), password = get_part(url.get(), CURLUPART_PASSWORD);
  if (user && user->empty() && password.value_or("").empty() &&
      !(set_part(url.get(), CURLUPART_USER, nullptr) && set_part(url.get(), CURLUPART_PASSWORD, nullptr)))
    return std::nullopt;
  if (!encode_part(url.get(), CURLUPART_USER, EncodeSet::kUserinfo) ||
      !encode_part(url.get(), CURLUPART_PASSWORD, EncodeSet::kUserinfo) ||
      !encode_part(url.get(), CURLUPART_PATH, EncodeSet::kPath) ||
      !encode_part(url.get(), CURLUPART_QUERY, EncodeSet::kQuery) ||
      !encode_part(url.get(), CURLUPART_FRAGMENT, EncodeSet::kFragment))
    return std::nullopt;

  auto href = get_part(url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  if (!href) return std::nullopt;
  WebUrl read{scheme, std::move(*host), std::nullopt, std::move(*href)};
  if (const auto port = get_part(url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT))
    read.port = static_cast<std::uint16_t>(std::stoul(*port));  // libcurl took only 0 to 65535
  return read;
}

}  // namespace

std::optional<WebUrl> parse_web_url(std::string_view raw) {
  const std::string input = clean_input(raw);
  auto scheme = read_scheme(input);
  if (!scheme) return std::nullopt;
  const std::string_view rest = std::string_view(input).substr(scheme->size() + 1);
  if (*scheme == "http" || *scheme == "https") return read_http_url(*scheme, rest);
  // Nothing is sent to another scheme: the caller needs only its name.
  return WebUrl{*scheme, {}, std::nullopt, *scheme + ":" + std::string(rest)};
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  return host.rfind("127.", 0) == 0 && is_dotted_quad(host);
}

}  // namespace tamsel::http
