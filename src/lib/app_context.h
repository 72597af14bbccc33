#pragma once
// The fixed description of the application that the shell is built from:
// identity, the one window, the page's content-security policy, what the
// opener may open and the embedded front-end files. Which host operations the
// page may call is the shell's table of them (for the window `main` only).
#include <string>
#include <string_view>
#include <vector>

#include "embedded_files.h"

namespace tamsel {

struct WindowConfig {
  std::string label = "main";
  std::string title = "塔姆塞";
  std::string page = "index.html";
  int width = 1200;
  int height = 800;
  int min_width = 980;
  int min_height = 680;
  bool centered = true;
};

struct SemanticVersion {
  int major = 0, minor = 0, patch = 0;
};

struct AppContext {
  std::string product_name = "塔姆塞";
  std::string version_text;  // the build's version (the project version)
  SemanticVersion version;
  std::string package_name = "tamsel-app";
  WindowConfig window;
  std::string content_security_policy;
  std::vector<std::string> opener_url_patterns;  // what plugin:opener|open_url may open
  const EmbeddedFileTable* files = nullptr;      // the front end, served to the page
  const EmbeddedFileTable* icons = nullptr;      // "/32x32.png" is the window's icon
};

// Builds the context. Runs on the context thread at start-up; throws when a
// constant does not parse (which start-up reports as a failed creation).
AppContext build_app_context();

// Whether the opener may hand `url` to the system: it matches one of the
// context's patterns ("https://*" and the like; the scheme is matched without
// regard to case).
bool opener_allows_url(const AppContext& context, std::string_view url);

}  // namespace tamsel
