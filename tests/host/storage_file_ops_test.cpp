// The file operations' failures: the errno of the failed call, the system's
// text as the message, and the step where a caller tells steps apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "storage/file_ops.h"
#include "test_support.h"

namespace tamsel::storage {
namespace {

TEST(FileOps, AFailedCallCarriesItsErrnoAndText) {
  testing_support::TempHome home;
  const auto removed = remove_file(home.root() / "nothing-here");
  ASSERT_FALSE(removed);
  // The message is compared with os_error_text for the same errno, so number and text cannot drift
  // apart. The code stays empty because removing has no separate steps to tell apart.
  EXPECT_EQ(removed.error().os_error, ENOENT);
  EXPECT_EQ(removed.error().message, os_error_text(ENOENT));
  EXPECT_TRUE(removed.error().code.empty());
}

TEST(FileOps, NothingAtAPathIsNoFailure) {
  testing_support::TempHome home;
  // A missing entry is an ordinary answer here, unlike in remove_file, where the same ENOENT is an
  // error.
  const auto kind = entry_kind(home.root() / "nothing-here", false);
  ASSERT_TRUE(kind);
  EXPECT_EQ(*kind, EntryKind::kMissing);
  EXPECT_EQ(entry_kind(home.root(), true).value(), EntryKind::kDirectory);
}

TEST(FileOps, ListingAMissingFolderNamesTheStep) {
  testing_support::TempHome home;
  const auto names = list_directory(home.root() / "nothing-here");
  ASSERT_FALSE(names);
  EXPECT_EQ(names.error().code, kOpenFolderFailed);
  EXPECT_EQ(names.error().os_error, ENOENT);
}

TEST(FileOps, ReplacingIntoAMissingFolderFailsAtTheWrite) {
  testing_support::TempHome home;
  // The missing folder already shows when the temporary file is written, so the code names that
  // step and not a later one.
  const auto replaced = replace_file(home.root() / "no-folder" / "a.txt", "a", "x");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().code, kWriteTempFailed);
  EXPECT_EQ(replaced.error().os_error, ENOENT);
}

TEST(FileOps, SizesAndComparesFiles) {
  testing_support::TempHome home;
  const auto a = home.root() / "a", b = home.root() / "b";
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before it
  // is measured.
  std::ofstream(a) << "同样";
  std::ofstream(b) << "同样";
  EXPECT_EQ(storage::file_size(a).value(), std::string("同样").size());
  EXPECT_TRUE(same_file_contents(a, b).value());
  // One more byte makes b 7 bytes long against 6 in a, since each of the two characters takes 3 in
  // UTF-8.
  std::ofstream(b, std::ios::app) << "!";
  EXPECT_FALSE(same_file_contents(a, b).value());
  EXPECT_FALSE(storage::file_size(home.root() / "nothing-here"));
}

}  // namespace
}  // namespace tamsel::storage
