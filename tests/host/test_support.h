#pragma once
// Shared fixtures for host tests: a temporary folder that also serves as the
// application's data home, so every path the host resolves lands inside it.
#include <filesystem>
#include <map>
#include <string>

#include "environment.h"

namespace tamsel::testing_support {

// An environment holding only `variables`, for a table row of its own.
EnvironmentLookup environment_of(std::map<std::string, std::string> variables);

class TempHome {
 public:
  TempHome();   // creates a fresh folder and points XDG_DATA_HOME at it
  ~TempHome();  // removes it and restores XDG_DATA_HOME
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string saved_xdg_;
  bool had_xdg_ = false;
};

}  // namespace tamsel::testing_support
