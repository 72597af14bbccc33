#pragma once
// The process environment behind a function, so tests can give each case
// its own variables.
#include <functional>
#include <optional>
#include <string>

namespace tamsel {

// One variable's value; nullopt when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

EnvironmentLookup process_environment();

}  // namespace tamsel
