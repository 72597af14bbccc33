// The tables linked into the program: the front end (or the placeholder
// page) and the icons, as the embedder wrote them.
#include <gtest/gtest.h>

#include <string_view>

#include "embedded_files.h"

namespace tamsel {
namespace {

TEST(LinkedFiles, TheFrontEndHasItsPageSortedByKey) {
  const EmbeddedFileTable& files = frontend_files();
  ASSERT_GT(files.count, 0u);
  for (std::size_t i = 1; i < files.count; ++i)
    EXPECT_LT(std::string_view(files.entries[i - 1].path), std::string_view(files.entries[i].path));
  auto page = read_embedded_file(files, embedded_key_for_request_path("/"));
  ASSERT_TRUE(page);
  EXPECT_NE(page->bytes.find("<html"), std::string::npos);
  // Every entry decompresses to its recorded size.
  for (std::size_t i = 0; i < files.count; ++i)
    EXPECT_TRUE(read_embedded_file(files, files.entries[i].path)) << files.entries[i].path;
}

TEST(LinkedFiles, TheWindowIconIsThere) {
  auto icon = read_embedded_file(icon_files(), "/32x32.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->bytes.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace tamsel
