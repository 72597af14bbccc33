/*
 * Wraps getenv in a lookup that copies the value and tells unset from empty.
 */
#include "environment.h"

#include <cstdlib>

namespace tamsel {

EnvironmentLookup process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace tamsel
