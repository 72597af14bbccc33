#pragma once
// Shared fixtures for host tests: a temporary folder that also serves as the
// application's data home, so every path the host resolves lands inside it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "environment.h"

namespace tamsel::testing_support {

// An environment holding only `variables`, for a table row of its own.
EnvironmentLookup environment_of(std::map<std::string, std::string> variables);

class TempHome {
 public:
  // Creates a fresh folder and points XDG_DATA_HOME at it, and XDG_STATE_HOME and XDG_CACHE_HOME
  // at folders inside it: nothing a test writes reaches the user's own folders.
  TempHome();
  ~TempHome();  // removes it and restores the three variables
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace tamsel::testing_support
