#pragma once
// The fixed description of the application that the shell is built from:
// identity, the one window, the page's content-security policy, the host
// operations granted to the page and the embedded front-end files.
#include <set>
#include <string>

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
  std::string version_text = "1.0.5";
  SemanticVersion version;
  std::string identifier = "com.tamsel.writer.cn";
  WindowConfig window;
  std::string content_security_policy;
  std::set<std::string> granted_operations;  // "plugin:<group>|<operation>"
};

// Builds the context. Runs on the context thread at start-up; throws when a
// constant does not parse (which start-up reports as a failed creation).
AppContext build_app_context();

}  // namespace tamsel
