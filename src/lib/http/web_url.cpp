#include "web_url.h"

#include <array>
#include <cstdio>
#include <vector>

namespace tamsel::http {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
int hex_value(char c) { return is_digit(c) ? c - '0' : lower(c) - 'a' + 10; }

bool is_special(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<std::uint16_t> default_port(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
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

enum class EncodeSet { userinfo, path, query, fragment };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case EncodeSet::path:
      return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
             c == '}';
    case EncodeSet::userinfo:
      return needs_encoding(c, EncodeSet::path) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
  }
  return false;
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  std::string out;
  for (char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (needs_encoding(c, set)) {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    } else {
      out += raw;
    }
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

// One IPv4 part: decimal, 0x-hexadecimal or 0-octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = radix == 16 ? (is_hex(c) ? hex_value(c) : -1) : (is_digit(c) ? c - '0' : -1);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull * 256) value = 0xFFFFFFFFull * 256;  // large enough to fail, never overflows
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_digit(c);
    if (digits) return true;
  }
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' && lower(last[1]) == 'x';
}

std::optional<std::string> parse_ipv4(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", unsigned(address >> 24 & 255), unsigned(address >> 16 & 255),
                unsigned(address >> 8 & 255), unsigned(address & 255));
  return std::string(buffer);
}

std::optional<std::string> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t i = 0;
  auto at = [&](std::size_t k) -> char { return k < input.size() ? input[k] : '\0'; };
  if (at(0) == ':') {
    if (at(1) != ':') return std::nullopt;
    i = 2;
    compress = ++piece;
  }
  while (i < input.size()) {
    if (piece == 8) return std::nullopt;
    if (at(i) == ':') {
      if (compress >= 0) return std::nullopt;
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;
    while (length < 4 && is_hex(at(i))) {
      value = value * 16 + hex_value(at(i));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0) return std::nullopt;
      i -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (i < input.size()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(i) == '.' && numbers_seen < 4)
            ++i;
          else
            return std::nullopt;
        }
        if (!is_digit(at(i))) return std::nullopt;
        while (is_digit(at(i))) {
          int digit = at(i) - '0';
          if (ipv4_piece == -1)
            ipv4_piece = digit;
          else if (ipv4_piece == 0)
            return std::nullopt;
          else
            ipv4_piece = ipv4_piece * 10 + digit;
          if (ipv4_piece > 255) return std::nullopt;
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(i) == ':') {
      ++i;
      if (i >= input.size()) return std::nullopt;
    } else if (i < input.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress >= 0) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  // Serialise with the longest run of two or more zero pieces compressed.
  int best = -1, best_length = 1;
  for (int start = 0; start < 8;) {
    int end = start;
    while (end < 8 && address[end] == 0) ++end;
    if (end - start > best_length) {
      best = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }
  std::string out = "[";
  bool ignore_zero = false;
  for (int k = 0; k < 8; ++k) {
    if (ignore_zero && address[k] == 0) continue;
    ignore_zero = false;
    if (k == best) {
      out += k == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%x", address[k]);
    out += buffer;
    if (k != 7) out += ':';
  }
  return out + "]";
}

bool is_forbidden_host_char(unsigned char c, bool domain) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<': case '>':
    case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    case '%':
      return domain;
    default:
      return domain && (c < 0x20 || c == 0x7F);
  }
}

std::optional<std::string> parse_host(std::string_view text, bool special) {
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']') return std::nullopt;
    return parse_ipv6(text.substr(1, text.size() - 2));
  }
  if (!special) {
    for (char c : text)
      if (is_forbidden_host_char(static_cast<unsigned char>(c), false)) return std::nullopt;
    return percent_encode(text, EncodeSet::fragment);  // the C0-control set, close enough for opaque hosts
  }
  std::string domain = percent_decode(text);
  if (domain.empty() || !is_valid_utf8(domain)) return std::nullopt;
  for (char& c : domain) {
    if (is_forbidden_host_char(static_cast<unsigned char>(c), true)) return std::nullopt;
    c = lower(c);
  }
  if (ends_in_a_number(domain)) return parse_ipv4(domain);
  return domain;
}

// Appends the path segments of `text` (special schemes split at "\" too).
void append_path(std::vector<std::string>& path, std::string_view text, bool special) {
  auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
  auto lowered = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_separator(text[i])) continue;
    const std::string segment = lowered(text.substr(start, i - start));
    const bool at_end = i == text.size();
    if (segment == ".." || segment == ".%2e" || segment == "%2e." || segment == "%2e%2e") {
      if (!path.empty()) path.pop_back();
      if (at_end) path.emplace_back();
    } else if (segment == "." || segment == "%2e") {
      if (at_end) path.emplace_back();
    } else {
      path.push_back(percent_encode(text.substr(start, i - start), EncodeSet::path));
    }
    start = i + 1;
  }
}

}  // namespace

std::optional<WebUrl> parse_web_url(std::string_view raw) {
  const std::string input = clean_input(raw);
  if (input.empty() || !is_alpha(input[0])) return std::nullopt;
  std::size_t colon = 0;
  while (colon < input.size() && (is_alpha(input[colon]) || is_digit(input[colon]) || input[colon] == '+' ||
                                  input[colon] == '-' || input[colon] == '.'))
    ++colon;
  if (colon == input.size() || input[colon] != ':') return std::nullopt;

  WebUrl url;
  for (std::size_t i = 0; i < colon; ++i) url.scheme += lower(input[i]);
  std::string_view rest = std::string_view(input).substr(colon + 1);
  const bool special = is_special(url.scheme);
  if (url.scheme == "file") {  // never posted to; only its scheme matters
    url.href = url.scheme + ":" + std::string(rest);
    return url;
  }

  bool has_authority = special;
  if (special) {
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  } else if (rest.substr(0, 2) == "//") {
    has_authority = true;
    rest.remove_prefix(2);
  }

  std::string authority_text;
  if (has_authority) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#' &&
           !(special && rest[end] == '\\'))
      ++end;
    std::string_view authority = rest.substr(0, end);
    rest.remove_prefix(end);
    std::string userinfo;
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view credentials = authority.substr(0, at);
      authority.remove_prefix(at + 1);
      auto colon_at = credentials.find(':');
      std::string user = percent_encode(credentials.substr(0, colon_at), EncodeSet::userinfo);
      std::string password = colon_at == std::string_view::npos
                                 ? std::string()
                                 : percent_encode(credentials.substr(colon_at + 1), EncodeSet::userinfo);
      if (!user.empty() || !password.empty()) userinfo = user + (password.empty() ? "" : ":" + password) + "@";
      if (authority.empty()) return std::nullopt;
    }
    // The port follows the first colon outside brackets.
    std::size_t port_colon = std::string_view::npos;
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size(); ++i) {
      if (authority[i] == '[') in_brackets = true;
      if (authority[i] == ']') in_brackets = false;
      if (authority[i] == ':' && !in_brackets) {
        port_colon = i;
        break;
      }
    }
    std::string_view host_text = authority.substr(0, port_colon);
    if (port_colon != std::string_view::npos) {
      std::string_view port_text = authority.substr(port_colon + 1);
      if (!port_text.empty()) {
        std::uint32_t port = 0;
        for (char c : port_text) {
          if (!is_digit(c)) return std::nullopt;
          port = port * 10 + (c - '0');
          if (port > 65535) return std::nullopt;
        }
        if (port != default_port(url.scheme)) url.port = static_cast<std::uint16_t>(port);
      }
    }
    if (special && host_text.empty()) return std::nullopt;
    auto host = parse_host(host_text, special);
    if (!host) return std::nullopt;
    url.host = *host;
    authority_text = "//" + userinfo + url.host + (url.port ? ":" + std::to_string(*url.port) : "");
  }

  const std::size_t query_at = rest.find('?');
  const std::size_t fragment_at = rest.find('#');
  const std::size_t path_end = std::min(query_at, fragment_at);
  std::string_view path_text = rest.substr(0, path_end);
  std::string path;
  if (special || (has_authority && !path_text.empty()) || (!path_text.empty() && path_text.front() == '/')) {
    std::vector<std::string> segments;
    if (!path_text.empty() && (path_text.front() == '/' || (special && path_text.front() == '\\')))
      path_text.remove_prefix(1);
    append_path(segments, path_text, special);
    for (const auto& segment : segments) path += "/" + segment;
    if (special && segments.empty()) path = "/";
  } else {
    path = percent_encode(path_text, EncodeSet::fragment);  // an opaque path keeps its text
  }

  std::string tail;
  if (query_at != std::string_view::npos && query_at < fragment_at)
    tail += "?" + percent_encode(rest.substr(query_at + 1, fragment_at - query_at - 1),
                                 special ? EncodeSet::query : EncodeSet::fragment);
  if (fragment_at != std::string_view::npos)
    tail += "#" + percent_encode(rest.substr(fragment_at + 1), EncodeSet::fragment);

  url.href = url.scheme + ":" + authority_text + path + tail;
  return url;
}

bool is_loopback_host(const std::string& host) {
  if (host == "localhost") return true;
  if (host == "[::1]") return true;
  return host.rfind("127.", 0) == 0 && parse_ipv4(host).value_or("") == host;
}

}  // namespace tamsel::http
