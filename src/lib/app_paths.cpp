/*
 * Builds the per-user paths from environment variables at each call, without caching them or
 * touching the disk. Data, cache and state folders fall back to a place below HOME; the runtime
 * folder has no fallback.
 */
#include "app_paths.h"

#include <cstdlib>
#include <stdexcept>

namespace tamsel {

namespace {
// An empty path stands for unset, blank and relative values alike, so callers need one test only.
std::filesystem::path absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path p(value);
  return p.is_absolute() ? p : std::filesystem::path{};
}

// XDG: a relative value of the variable is invalid and must be ignored.
std::filesystem::path xdg_base(const char* variable, const std::filesystem::path& below_home) {
  std::filesystem::path base = absolute_env_path(variable);
  if (base.empty()) {
    std::filesystem::path home = absolute_env_path("HOME");
    if (home.empty()) throw std::runtime_error("HOME is not set to an absolute path");
    base = home / below_home;
  }
  return base;
}
}  // namespace

std::filesystem::path application_data_dir() {
  return xdg_base("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / std::string(kAppIdentifier);
}

std::filesystem::path application_cache_dir() {
  return xdg_base("XDG_CACHE_HOME", ".cache") / std::string(kAppIdentifier);
}

std::filesystem::path application_state_dir() {
  return xdg_base("XDG_STATE_HOME", std::filesystem::path(".local") / "state") / std::string(kAppIdentifier);
}

std::filesystem::path application_runtime_dir() {
  std::filesystem::path base = absolute_env_path("XDG_RUNTIME_DIR");
  // Joining the identifier to an empty base would give a relative path, so the empty path is
  // passed on.
  return base.empty() ? base : base / std::string(kAppIdentifier);
}

std::filesystem::path default_database_path() { return application_data_dir() / std::string(kDatabaseFileName); }

}  // namespace tamsel
