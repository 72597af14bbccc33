/*
 * Splits both path texts into component lists and compares those exactly, so every tolerated
 * spelling difference has to be removed during the split.
 */
#include "path_sameness.h"

#include <string>
#include <vector>

namespace tamsel::storage {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The path as a list of components: an optional drive ("C:"), an optional
// root ("/"), then the named parts.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
    // Clearing bit 0x20 maps 'c' (0x63) to 'C' (0x43); this is right only for letters, which the
    // condition above ensures.
    const char drive = static_cast<char>(path[0] & ~0x20);  // upper case
    parts.push_back(std::string(1, drive) + ":");
    i = 2;
  }
  // Kept as its own part, so "C:/a" (three parts) differs from "C:a" (two).
  if (i < path.size() && is_separator(path[i])) parts.emplace_back("/");
  const bool has_prefix = !parts.empty();

  bool first_named = true;
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i])) ++i;
    const std::size_t start = i;
    while (i < path.size() && !is_separator(path[i])) ++i;
    if (i == start) break;
    const std::string_view part = path.substr(start, i - start);
    // "./a" keeps its dot and so differs from "a", while "/./a" equals "/a".
    const bool leading_dot = first_named && !has_prefix;
    first_named = false;
    if (part == "." && !leading_dot) continue;
    parts.emplace_back(part);
  }
  return parts;
}

}  // namespace

bool same_path(std::string_view a, std::string_view b) { return a == b || components(a) == components(b); }

}  // namespace tamsel::storage
