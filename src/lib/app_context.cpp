#include "app_context.h"

#include <cstdio>
#include <stdexcept>

namespace tamsel {

namespace {
SemanticVersion parse_version(const std::string& text) {
  SemanticVersion v;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d.%d.%d%c", &v.major, &v.minor, &v.patch, &tail) != 3)
    throw std::runtime_error("invalid version: " + text);
  return v;
}
}  // namespace

AppContext build_app_context() {
  AppContext context;
  context.version = parse_version(context.version_text);
  return context;
}

}  // namespace tamsel
