// Writing a picked file: only paths the save dialog returned, Base64
// contents, and replacement through a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_service.h"
#include "storage/file_ops.h"
#include "test_support.h"

namespace tamsel::platform {
namespace {

// Binary mode keeps the bytes as they are on disk, so comparisons are exact. A file that cannot be
// opened reads as an empty string, not as a failure.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SavePathGrants, OnlyGrantedAbsolutePathsAsWritten) {
  SavePathGrants grants;
  EXPECT_FALSE(grants.granted("/home/w/雪.txt"));
  grants.grant("/home/w/雪.txt");
  EXPECT_TRUE(grants.granted("/home/w/雪.txt"));
  EXPECT_TRUE(grants.granted("/home/w/./雪.txt"));  // the same file, spelled differently
  // Near misses: a longer name, a sibling, the parent folder, a relative name, a path that
  // normalizes to /home/w/雪.txt2, the percent-encoded spelling of the granted name, and nothing at
  // all.
  for (const char* other : {"/home/w/雪.txt.bak", "/home/w/other.txt", "/home/w", "雪.txt", "/home/w/x/../雪.txt2",
                            "/home/w/%E9%9B%AA.txt", ""})
    EXPECT_FALSE(grants.granted(other)) << other;
}

TEST(Base64, DecodesStandardTextAndRefusesTheRest) {
  // Missing padding is accepted, as "aGVsbG8" shows. "AA==" yields one zero byte, so the expected
  // string is built with a length. In "+/8=" the values 62, 63 and 60 join to the bytes FB FF.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},
      {"AA==", std::string(1, '\0')},
      {"77u/5aGU", "\xEF\xBB\xBF塔"},
      {"+/8=", "\xFB\xFF"},
  };
  for (const auto& [text, bytes] : cases) {
    auto decoded = decode_base64(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(*decoded, bytes) << text;
  }
  // A lone character carries six bits, too few for a byte. The others hold a space, a line break,
  // the URL-safe alphabet and a foreign sign after otherwise good text.
  for (const char* bad : {"a", "aGVs bG8=", "aGVs\nbG8=", "-_8=", "aGVsbG8*"}) EXPECT_FALSE(decode_base64(bad)) << bad;
}

TEST(WriteFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  testing_support::TempHome home;
  const auto target = home.root() / "导出.txt";
  // The first text is the longer one, so that overwriting in place would leave a visible tail.
  ASSERT_TRUE(write_file_replacing(target, "first version, longer"));
  EXPECT_EQ(read(target), "first version, longer");
  ::chmod(target.c_str(), 0600);
  ASSERT_TRUE(write_file_replacing(target, "second"));
  EXPECT_EQ(read(target), "second");  // no tail of the old text
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // the replaced file kept its permissions
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.root())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST(WriteFile, FlushesTheFolderOnceTheFileIsInPlace) {
  testing_support::TempHome home;
  const auto target = home.root() / "导出.txt";
  std::vector<std::pair<std::filesystem::path, std::string>> flushes;
  // The observer reads the target at the moment of the flush, which proves that the new contents
  // were already under the final name.
  storage::set_directory_sync_observer(
      [&](const std::filesystem::path& folder) { flushes.emplace_back(folder, read(target)); });
  const auto written = write_file_replacing(target, "全文");
  // The lambda refers to locals of this test, so it is taken out before an ASSERT can return
  // early.
  storage::set_directory_sync_observer({});
  ASSERT_TRUE(written) << written.error().message;
  ASSERT_EQ(flushes.size(), 1u);
  EXPECT_EQ(flushes[0], std::make_pair(home.root(), std::string("全文")));
}

TEST(WriteFile, AMissingFolderIsAnError) {
  testing_support::TempHome home;
  auto written = write_file_replacing(home.root() / "no-such-folder" / "a.txt", "x");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("无法写入文件："), std::string::npos) << written.error().message;
}

}  // namespace
}  // namespace tamsel::platform
