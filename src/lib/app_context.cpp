#include "app_context.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace tamsel {

namespace {

SemanticVersion parse_version(const std::string& text) {
  SemanticVersion v;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d.%d.%d%c", &v.major, &v.minor, &v.patch, &tail) != 3)
    throw std::runtime_error("invalid version: " + text);
  return v;
}

// The page loads only its own files. It has no network of its own: every
// cloud or AI request goes through the host's commands, and the bridge is a
// message channel that needs no connect source. The asset protocol is not
// served by this shell, so only its scheme (which nothing answers) is named.
std::string content_security_policy() {
  const std::vector<std::pair<std::string, std::string>> directives = {
      {"default-src", "'self'"},
      {"img-src", "'self' asset: data:"},
      {"media-src", "'self' blob: data:"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"connect-src", "ipc:"},
  };
  std::string policy;
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy += name + " " + sources;
  }
  return policy;
}

// A pattern is a literal text with "*" standing for any run of characters.
bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void check_pattern(const std::string& pattern) {
  auto colon = pattern.find(':');
  if (colon == std::string::npos || colon == 0) throw std::runtime_error("invalid URL pattern: " + pattern);
}

}  // namespace

AppContext build_app_context() {
  AppContext context;
  context.version_text = TAMSEL_VERSION;
  context.version = parse_version(context.version_text);
  context.content_security_policy = content_security_policy();
  context.opener_url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
  for (const auto& pattern : context.opener_url_patterns) check_pattern(pattern);
  context.files = &frontend_files();
  context.icons = &icon_files();
  return context;
}

bool opener_allows_url(const AppContext& context, std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string normalized(url);
  std::transform(normalized.begin(), normalized.begin() + static_cast<std::ptrdiff_t>(colon), normalized.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // Control characters and spaces never belong in a URL handed to the system.
  if (std::any_of(normalized.begin(), normalized.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; }))
    return false;
  for (const auto& pattern : context.opener_url_patterns)
    if (glob_matches(pattern, normalized)) return true;
  return false;
}

}  // namespace tamsel
