// The name a save dialog answers keeps the offered extension.
#include <gtest/gtest.h>

#include "save_name.h"

namespace tamsel::platform {
namespace {

TEST(SaveName, TheOfferedExtensionIsAddedOnlyWhenTheNameLacksIt) {
  const std::vector<std::string> txt = {"txt"};
  // When the ending is not among the offered ones, the first offered one is appended and nothing
  // is replaced: "v1.2" becomes "v1.2.txt". Case is ignored and the chosen spelling kept. A name
  // that is nothing but ".txt" has no extension, so it gains one. "*" or an empty list leaves the
  // name alone.
  const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases = {
      {"/home/w/雪", txt, "/home/w/雪.txt"},
      {"/home/w/雪.txt", txt, "/home/w/雪.txt"},
      {"/home/w/雪.TXT", txt, "/home/w/雪.TXT"},
      {"/home/w/雪.", txt, "/home/w/雪..txt"},
      {"/home/w/雪.md", txt, "/home/w/雪.md.txt"},
      {"/home/w/.txt", txt, "/home/w/.txt.txt"},
      {"/home/w/v1.2", txt, "/home/w/v1.2.txt"},
      {"/home/w/map.jpeg", {"png", "jpeg"}, "/home/w/map.jpeg"},
      {"/home/w/map", {"png", "jpeg"}, "/home/w/map.png"},
      {"/home/w/anything", {"*"}, "/home/w/anything"},
      {"/home/w/anything", {}, "/home/w/anything"},
  };
  for (const auto& [chosen, extensions, expected] : cases)
    EXPECT_EQ(with_offered_extension(chosen, extensions), std::filesystem::path(expected)) << chosen;
}

}  // namespace
}  // namespace tamsel::platform
