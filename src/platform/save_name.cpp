/*
 * Appends the first offered extension to a chosen file name unless the name already ends with an
 * offered one.
 */
#include "save_name.h"

#include <algorithm>
#include <cctype>

namespace tamsel::platform {

namespace {

bool ends_with_extension(const std::string& name, const std::string& extension) {
  // The extra one is the dot, and something must stand before it: ".txt" has four characters, not
  // more than 3 + 1, so it does not count as having the extension txt.
  if (name.size() <= extension.size() + 1) return false;
  const std::size_t dot = name.size() - extension.size() - 1;
  if (name[dot] != '.') return false;
  return std::equal(extension.begin(), extension.end(), name.begin() + static_cast<std::ptrdiff_t>(dot) + 1,
                    [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

std::filesystem::path with_offered_extension(const std::filesystem::path& chosen,
                                             const std::vector<std::string>& extensions) {
  if (extensions.empty() || !chosen.has_filename()) return chosen;
  const std::string name = chosen.filename().string();
  for (const auto& extension : extensions)
    if (extension.empty() || extension == "*" || ends_with_extension(name, extension)) return chosen;
  // With txt and md offered, "chapter.v2" becomes "chapter.v2.txt": an unlisted ending is kept.
  return chosen.parent_path() / (name + "." + extensions.front());
}

}  // namespace tamsel::platform
