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

// Every operation the page may call, group by group.
std::set<std::string> granted_operations() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
      {"app",
       {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener", "remove_listener",
        "supports_multiple_windows"}},
      {"dialog", {"open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"open", "write", "write_file"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
        "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
        "text"}},
      {"opener", {"open_url"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"sql", {"close", "execute", "load", "select"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
        "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
        "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
        "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
        "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
        "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "set_always_on_top", "theme", "title"}},
  };
  std::set<std::string> granted;
  for (const auto& [group, operations] : groups)
    for (const auto& op : operations) granted.insert("plugin:" + group + "|" + op);
  return granted;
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
  context.version = parse_version(context.version_text);
  context.sql_preload = {"sqlite:tamsel.db"};
  context.content_security_policy = content_security_policy();
  context.granted_operations = granted_operations();
  context.opener_url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
  for (const auto& pattern : context.opener_url_patterns) check_pattern(pattern);
  context.files = &frontend_files();
  context.icons = &icon_files();
  return context;
}

bool operation_granted(const AppContext& context, std::string_view window_label, std::string_view operation) {
  if (window_label != context.window.label) return false;
  return context.granted_operations.count(std::string(operation)) != 0;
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
