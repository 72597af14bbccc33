#include "test_support.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tamsel::testing_support {

TempHome::TempHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tamsel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  if (const char* old = std::getenv("XDG_DATA_HOME")) {
    had_xdg_ = true;
    saved_xdg_ = old;
  }
  setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

TempHome::~TempHome() {
  if (had_xdg_)
    setenv("XDG_DATA_HOME", saved_xdg_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

EnvironmentLookup environment_of(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace tamsel::testing_support
