#include "app_paths.h"

#include <cstdlib>
#include <stdexcept>

namespace tamsel {

namespace {
std::filesystem::path absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path{};
}
}  // namespace

std::filesystem::path application_data_dir() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  std::filesystem::path base = absolute_env_path("XDG_DATA_HOME");
  if (base.empty()) {
    std::filesystem::path home = absolute_env_path("HOME");
    if (home.empty()) throw std::runtime_error("HOME is not set to an absolute path");
    base = home / ".local" / "share";
  }
  return base / std::string(kAppIdentifier);
}

std::filesystem::path default_database_path() {
  return application_data_dir() / std::string(kDatabaseFileName);
}

}  // namespace tamsel
