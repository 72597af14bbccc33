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
  const std::pair<const char*, std::filesystem::path> homes[] = {
      {"XDG_DATA_HOME", root_}, {"XDG_STATE_HOME", root_ / "state"}, {"XDG_CACHE_HOME", root_ / "cache"}};
  for (const auto& [name, folder] : homes) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, folder.c_str(), 1);
  }
}

TempHome::~TempHome() {
  for (const auto& [name, old] : saved_) {
    if (old)
      setenv(name, old->c_str(), 1);
    else
      unsetenv(name);
  }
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
