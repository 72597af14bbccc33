// The novel folder and chapter file commands on real files below a temporary
// application folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_dispatcher.h"
#include "storage/chapter_files.h"
#include "storage/file_ops.h"
#include "storage/novel_folder.h"
#include "storage_test_files.h"
#include "test_support.h"

namespace tamsel::storage {
namespace {

namespace fs = std::filesystem;

using namespace test_files;

// rfind starting at position 0 can match at the very start and nowhere else, so the text is not
// searched further. An empty prefix matches any text.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// gtest builds a new fixture for each test, so each one starts with its own home_. The storage
// commands take names and no root folder, which is why the tests compare the paths they answer
// with the ones built here from home_.root().
class MirrorTest : public ::testing::Test {
 protected:
  fs::path app() const { return home_.root() / "com.tamsel.writer.cn"; }
  fs::path novels() const { return app() / "小说"; }
  // Chapter files live one level below the novel folder, beside the info file. Tests that check
  // for leftovers therefore look at both folders.
  fs::path chapters(const std::string& folder) const { return novels() / folder / "章节"; }

  // Puts empty-titled fixture files (or folders) into a novel's chapter folder.
  void make_chapter_entries(const std::string& folder, const std::vector<std::string>& files,
                            const std::vector<std::string>& folders = {}) {
    // The one-byte text is a filler. Tests that use this helper judge the entries by name, or read
    // a file only after a sync has rewritten it.
    for (const auto& name : files) write_bytes(chapters(folder) / name, "x");
    for (const auto& name : folders) fs::create_directories(chapters(folder) / name);
  }

  testing_support::TempHome home_;
};

TEST_F(MirrorTest, EnsureCreatesTheFolderAndRewritesTheInfoFile) {
  // The first argument names the folder and the second is the title in the heading. The spaces and
  // line break around the title are trimmed before it is written.
  auto answer = ensure_novel_folder("我的小说", "  我的小说 \n");
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer.value(), (novels() / "我的小说").string());
  // Comparing the whole set of names, and not just looking for the expected ones, also catches a
  // stray temporary file.
  EXPECT_EQ(names_in(novels() / "我的小说"), (std::set<std::string>{"章节", "小说信息.md"}));
  EXPECT_EQ(read_bytes(novels() / "我的小说" / "小说信息.md"), "# 我的小说\n\n由塔姆塞自动管理。\n");

  write_bytes(chapters("我的小说") / "001-a.md", "keep");
  // A second call on an existing folder takes the new title into the info file but leaves the
  // folder name and the chapters as they are.
  ASSERT_TRUE(ensure_novel_folder("我的小说", "新名字"));
  EXPECT_EQ(read_bytes(novels() / "我的小说" / "小说信息.md"), "# 新名字\n\n由塔姆塞自动管理。\n");
  EXPECT_EQ(names_in(chapters("我的小说")), (std::set<std::string>{"001-a.md"}));
  EXPECT_EQ(names_in(novels() / "我的小说"), (std::set<std::string>{"章节", "小说信息.md"}))
      << "no temporary file left";
}

TEST_F(MirrorTest, EnsureUsesTheCleanedFolderName) {
  // Trimming ". ." leaves nothing, so the default name is used.
  ASSERT_TRUE(ensure_novel_folder(". .", "书"));
  // The slash and the colon are dropped and not replaced, which turns "a/b:c" into "abc". A kept
  // slash would have made a nested folder.
  ASSERT_TRUE(ensure_novel_folder("a/b:c", "书"));
  EXPECT_EQ(names_in(novels()), (std::set<std::string>{"未命名小说", "abc"}));
}

TEST_F(MirrorTest, SyncWritesExactBytesAndReplacesTheOldTitle) {
  // Positions count from zero and file numbers from one, so position 0 becomes "001-". The sync
  // also creates the novel folder and its info file when they do not exist yet.
  auto answer = sync_chapter_file("我的小说", "我的小说", "序章", "开始", 0);
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer.value(), (chapters("我的小说") / "001-序章.md").string());
  EXPECT_EQ(names_in(chapters("我的小说")), (std::set<std::string>{"001-序章.md"}));
  EXPECT_EQ(read_bytes(chapters("我的小说") / "001-序章.md"), "# 序章\n\n开始\n");
  EXPECT_EQ(read_bytes(novels() / "我的小说" / "小说信息.md"), "# 我的小说\n\n由塔姆塞自动管理。\n");

  // The same position with another title gives another file name, so the earlier 001 file must be
  // removed or the chapter would exist twice. The text loses its outer white space, here two
  // spaces and an ideographic space, while the line break inside stays.
  ASSERT_TRUE(sync_chapter_file("我的小说", "我的小说", "楔子", "  第一行\n第二行\xE3\x80\x80", 0));
  EXPECT_EQ(names_in(chapters("我的小说")), (std::set<std::string>{"001-楔子.md"}));
  EXPECT_EQ(read_bytes(chapters("我的小说") / "001-楔子.md"), "# 楔子\n\n第一行\n第二行\n");
}

// Opening a novel syncs every chapter: files already up to date must not be
// written (and flushed) again, but a changed text always lands.
TEST_F(MirrorTest, SyncLeavesAnUpToDateFileAlone) {
  ASSERT_TRUE(sync_chapter_file("书", "书", "一", "正文", 0));
  const fs::path file = chapters("书") / "001-一.md";
  // The inode number shows whether the file was replaced. A temporary file exists beside the old
  // one until the rename, so it cannot have the same inode, and a rewrite would change the number
  // even with equal bytes.
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_TRUE(sync_chapter_file("书", "书", "一", "正文", 0));
  struct stat same {};
  ASSERT_EQ(::stat(file.c_str(), &same), 0);
  EXPECT_EQ(same.st_ino, before.st_ino) << "an identical sync replaced the file";

  // Title and position are unchanged, so the file name is too. The skip must therefore depend on
  // the bytes in the file and not just on its name.
  ASSERT_TRUE(sync_chapter_file("书", "书", "一", "改过的正文", 0));
  EXPECT_EQ(read_bytes(file), "# 一\n\n改过的正文\n");
}

// A write killed before its rename leaves its temporary file. The next write
// into that folder removes the leftovers of the mirror's own names that no
// running write can own, and nothing else.
TEST_F(MirrorTest, TheNextWriteRemovesTheTemporaryFilesKilledWritesLeft) {
  const std::string gone = "99999999";  // beyond any process id Linux gives: a writer no longer running
  // Leftovers with this process's own id must stay, since another thread may still be writing
  // them.
  const std::string own = std::to_string(::getpid());
  struct Entry {
    std::string name;
    bool left_by_a_killed_write;
  };
  // Names that count as leftovers have a dot, a chapter number as the mirror writes it,
  // "-writing.", a process id, a dash, a counter and ".tmp". Each kept row breaks one part of that
  // shape or may belong to a running writer.
  const std::vector<Entry> chapter_folder = {
      {".001-writing." + gone + "-0.tmp", true},
      {".017-writing." + gone + "-12.tmp", true},  // another chapter's
      {".1000-writing." + gone + "-3.tmp", true},
      {".-01-writing." + gone + "-3.tmp", true},
      {".002-writing.1-0.tmp", true},                  // written long before the process that now has its id started
      {".001-writing." + own + "-999999.tmp", false},  // a write of this process may be running
      {".003-writing.1-0.tmp", false},                 // the running process 1 may be writing it
      {".0001-writing." + gone + "-1.tmp", false},     // no chapter number of ours
      {".001-writing.tmp", false},
      {".001-writing." + gone + ".tmp", false},
      {".001-notes." + gone + "-1.tmp", false},
      {"001-writing." + gone + "-1.tmp", false},
      {".小说信息." + gone + "-1.tmp", false},  // the info file's, in the novel folder only
  };
  // The novel folder has its own pattern, built on the info file's name. A chapter's temporary
  // name is left alone here, just as the info file's is left alone in the chapter folder.
  const std::vector<Entry> novel_folder = {
      {".小说信息." + gone + "-0.tmp", true},
      {".小说信息." + own + "-999999.tmp", false},
      {".001-writing." + gone + "-0.tmp", false},
      {".其他." + gone + "-0.tmp", false},
  };
  for (const auto& entry : chapter_folder) write_bytes(chapters("书") / entry.name, "半");
  for (const auto& entry : novel_folder) write_bytes(novels() / "书" / entry.name, "半");
  // The name fits the pattern completely, so this entry stays only if the cleanup also looks at
  // the kind of entry.
  fs::create_directories(chapters("书") / (".004-writing." + gone + "-0.tmp"));  // a folder is not ours
  // The age separates .002 from .003, which both name process 1. A file about thirty years old is
  // older than the running process 1 and cannot be its work. The time is set after the bytes are
  // written, because writing would renew it.
  fs::last_write_time(chapters("书") / ".002-writing.1-0.tmp",
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));

  // One sync writes the info file and then the chapter file, so this single call cleans both
  // folders.
  auto synced = sync_chapter_file("书", "书", "一", "正文", 0);
  ASSERT_TRUE(synced) << synced.error().message;
  // The expected set starts with the new chapter and the folder, then takes in the rows marked as
  // not left by a killed write. New table rows need no change here.
  std::set<std::string> kept{"001-一.md", ".004-writing." + gone + "-0.tmp"};
  for (const auto& entry : chapter_folder)
    if (!entry.left_by_a_killed_write) kept.insert(entry.name);
  EXPECT_EQ(names_in(chapters("书")), kept);
  std::set<std::string> kept_in_novel{"章节", "小说信息.md"};
  for (const auto& entry : novel_folder)
    if (!entry.left_by_a_killed_write) kept_in_novel.insert(entry.name);
  EXPECT_EQ(names_in(novels() / "书"), kept_in_novel);
}

// A rename reaches stable storage only with its folder: each written file's
// folder is flushed once the new file is in place.
TEST_F(MirrorTest, WritesFlushTheFolderAfterTheRename) {
  std::vector<std::pair<fs::path, std::string>> flushes;  // folder, and the chapter file's text then
  const fs::path file = chapters("书") / "001-一.md";
  // Reading the chapter file inside the observer records what stood under its final name at the
  // moment of the flush. A flush before the rename would not see the new text.
  set_directory_sync_observer([&](const fs::path& folder) { flushes.emplace_back(folder, read_bytes(file)); });
  const auto synced = sync_chapter_file("书", "书", "一", "正文", 0);
  // The observer holds references to locals of this test. It is removed before the first assertion
  // that can return early, so that it cannot be called after they are gone.
  set_directory_sync_observer({});
  ASSERT_TRUE(synced) << synced.error().message;
  // One flush belongs to the info file and one to the chapter file, in that order. The text seen
  // at the first is not compared, because the chapter is not written yet.
  ASSERT_EQ(flushes.size(), 2u);
  EXPECT_EQ(flushes[0].first, novels() / "书");  // the info file's folder
  EXPECT_EQ(flushes[1], std::make_pair(chapters("书"), std::string("# 一\n\n正文\n")));
}

// A folder moved by a rename or into the recycle folder is flushed in
// every folder whose entries changed.
TEST_F(MirrorTest, FolderMovesFlushTheFoldersTheyChange) {
  // The folder is made before the observer is set, so its own flushes are not counted.
  ASSERT_TRUE(ensure_novel_folder("旧", "旧"));
  std::vector<fs::path> flushed;
  set_directory_sync_observer([&](const fs::path& folder) { flushed.push_back(folder); });
  const auto renamed = rename_novel_folder("旧", "新", "新");
  // The flushes of the rename are copied and the list is emptied, so that those of the archive can
  // be checked on their own.
  const auto moves = flushed;
  flushed.clear();
  const auto archived = archive_novel_folder("新");
  set_directory_sync_observer({});
  ASSERT_TRUE(renamed) << renamed.error().message;
  ASSERT_TRUE(archived) << archived.error().message;

  // A rename also rewrites the info file, which brings a flush of its own. The novels folder is
  // therefore looked for in the list instead of comparing the whole list.
  EXPECT_NE(std::find(moves.begin(), moves.end(), novels()), moves.end());
  // An archive takes an entry out of one folder and puts it into another. The receiving folder is
  // flushed first, then the one that lost the entry.
  EXPECT_EQ(flushed, (std::vector<fs::path>{app() / "塔姆塞回收站", novels()}));
}

// Heading and file name treat the title differently. The heading trims outer white space and keeps
// the other characters, while the file name drops the forbidden ones: " a?b " gives the heading
// "a?b" and the file "001-ab.md".
TEST_F(MirrorTest, SyncHeadingShowsTheTitleAsReceived) {
  struct Case {
    std::string title, content, file, bytes;
  };
  // A title of "" or "/:" leaves nothing for a file name, so the default title is used there and
  // not in the heading. Empty text still gets its closing line break, hence three in a row after
  // the heading.
  const Case cases[] = {
      {"", "正文", "001-未命名章节.md", "# \n\n正文\n"},
      {"标题", "", "001-标题.md", "# 标题\n\n\n"},
      {"/:", " 文 ", "001-未命名章节.md", "# /:\n\n文\n"},
      {" a?b ", "c", "001-ab.md", "# a?b\n\nc\n"},
  };
  // All cases write position 0 in one folder, so each sync must also remove the file of the case
  // before it for the set to hold a single name.
  for (const auto& c : cases) {
    ASSERT_TRUE(sync_chapter_file("书", "书", c.title, c.content, 0));
    EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{c.file})) << c.title;
    EXPECT_EQ(read_bytes(chapters("书") / c.file), c.bytes) << c.title;
  }
}

TEST_F(MirrorTest, SyncTouchesOnlyItsOwnNumber) {
  // These neighbours resemble the numbers synced below: 100 is the start of 1000, 0010 begins with
  // 001 without being it, and the text file and the folder have the right number but are not
  // chapter files.
  make_chapter_entries("书", {"100-t.md", "0010-x.md", "001-old.md", "001-notes.txt"}, {"001-folder.md"});
  ASSERT_TRUE(sync_chapter_file("书", "书", "t", "x", 999));
  // Number 1 replaces "001-old.md" and nothing else. The dash belongs to the compared prefix
  // "001-", which is why "0010-x.md" does not match.
  ASSERT_TRUE(sync_chapter_file("书", "书", "新", "x", 0));
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"100-t.md", "1000-t.md", "0010-x.md", "001-新.md",
                                                             "001-notes.txt", "001-folder.md"}));
  // Position 99 is number 100. Its sync rewrites "100-t.md" and must not take "1000-t.md" for an
  // older file of the same chapter.
  ASSERT_TRUE(sync_chapter_file("书", "书", "t", "y", 99));
  EXPECT_TRUE(fs::exists(chapters("书") / "1000-t.md"));
  EXPECT_EQ(read_bytes(chapters("书") / "100-t.md"), "# t\n\ny\n");
}

TEST_F(MirrorTest, SyncAtTheEdgesOfThe64BitRange) {
  const std::string long_title(200, 'L');
  // The number is the position plus one, which no longer fits a signed 64-bit integer here. It
  // must come out as 9223372036854775808 and not wrap to a negative number.
  auto highest = sync_chapter_file("书", "书", long_title, "x", std::numeric_limits<std::int64_t>::max());
  ASSERT_TRUE(highest) << highest.error().message;
  // At the lower end the sum does fit: the smallest value plus one is -9223372036854775807.
  auto lowest = sync_chapter_file("书", "书", long_title, "x", std::numeric_limits<std::int64_t>::min());
  ASSERT_TRUE(lowest) << lowest.error().message;
  EXPECT_TRUE(starts_with(fs::path(highest.value()).filename().string(), "9223372036854775808-LLL"));
  EXPECT_TRUE(starts_with(fs::path(lowest.value()).filename().string(), "-9223372036854775807-LLL"));
}

TEST_F(MirrorTest, NamesOfEightyFourByteCharactersFitTheFileSystem) {
  std::string name;
  // Eighty characters pass the limit on characters but take 320 bytes, more than the 255 a file
  // name may have. The byte limit has to do the cutting.
  for (int i = 0; i < 80; ++i) name += "\xF0\x9F\x98\x80";
  auto chapter = sync_chapter_file(name, name, name, "x", 0);
  ASSERT_TRUE(chapter) << chapter.error().message;
  // "001-" takes 4 bytes, 62 characters take 248 and ".md" takes 3, which makes exactly 255.
  EXPECT_EQ(fs::path(chapter.value()).filename().string().size(), 255u);
  EXPECT_EQ(read_bytes(chapter.value()), "# " + name + "\n\nx\n") << "the heading keeps the whole title";
  auto archived = archive_novel_folder(name);
  ASSERT_TRUE(archived) << archived.error().message;
  // The folder name is cut shorter than a file name, to 58 characters or 232 bytes, to leave room
  // for the suffix an archive adds.
  EXPECT_LE(fs::path(archived.value()).filename().string().size(), 255u);
}

TEST_F(MirrorTest, SyncFailureKeepsTheEarlierFile) {
  // A file cannot be renamed onto a folder, so the write fails at its last step, after the
  // temporary file was made.
  make_chapter_entries("书", {"001-旧.md"}, {"001-新.md"});  // a folder stands where the new file goes
  auto answer = sync_chapter_file("书", "书", "新", "x", 0);
  ASSERT_FALSE(answer);
  EXPECT_TRUE(starts_with(answer.error().message, "无法保存章节文件：")) << answer.error().message;
  // The old title's file may go only once the new one is in place. Removing it first would lose
  // the chapter in a failure like this one.
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"001-旧.md", "001-新.md"})) << "no temporary file left";
}

TEST_F(MirrorTest, FolderAndInfoFailuresNameTheirStep) {
  // A plain file has the novel folder's name, so no chapter folder can be created below it.
  write_bytes(novels() / "文件", "not a folder");
  auto blocked = ensure_novel_folder("文件", "书");
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(starts_with(blocked.error().message, "无法创建小说章节文件夹：")) << blocked.error().message;

  // A folder with something inside stands at the info file's path, so the info file cannot be put
  // in place and the sync stops at that step.
  fs::create_directories(novels() / "书" / "小说信息.md" / "inside");
  auto info = sync_chapter_file("书", "书", "t", "x", 0);
  ASSERT_FALSE(info);
  EXPECT_TRUE(starts_with(info.error().message, "无法更新小说信息：")) << info.error().message;
  // The chapter folder exists although the sync failed, because folders are created before the
  // info file is written.
  EXPECT_EQ(names_in(novels() / "书"), (std::set<std::string>{"章节", "小说信息.md"}));
}

TEST_F(MirrorTest, PruneRemovesNumbersAboveTheCount) {
  make_chapter_entries("书", {"001-a.md", "002-b.md", "003-c.md", "004-d.md", "005-e.md"});
  // The count is the highest number that stays: with 3, chapters 1 to 3 remain and 4 and 5 go.
  ASSERT_TRUE(prune_chapter_files("书", 3));
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"001-a.md", "002-b.md", "003-c.md"}));
}

TEST_F(MirrorTest, PruneToNothingKeepsUnnumberedAndNonPositiveFiles) {
  // Each name stays for its own reason: numbers 0 and -1 are not positive, "notes.md" has no
  // number, "12.md" has fewer than three digits, "009-x.md" is a folder and "001-a.txt" is not a
  // chapter file.
  const std::set<std::string> kept = {"000-x.md", "-01-x.md", "notes.md", "12.md", "009-x.md", "001-a.txt"};
  // A negative count acts like zero. Compared as it stands, -5 would be below 0 and -1, and the
  // files with those numbers would be removed.
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()}) {
    // The round before has already removed files, so the folder is built anew for each count.
    fs::remove_all(chapters("书"));
    make_chapter_entries(
        "书", {"001-a.md", "002-b.md", "+02-c.md", "001.md", "000-x.md", "-01-x.md", "notes.md", "12.md", "001-a.txt"},
        {"009-x.md"});
    ASSERT_TRUE(prune_chapter_files("书", count)) << count;
    EXPECT_EQ(names_in(chapters("书")), kept) << count;
  }
}

// A long novel that shrinks loses the files of its four-digit chapters too.
TEST_F(MirrorTest, PruneReadsTheWholeChapterNumber) {
  make_chapter_entries("书", {"999-x.md", "1000-x.md", "1201-x.md", "1600-x.md", "150-x.md", "151-x.md"});
  // The numbers 1201 and 1600 are above 1200. Reading just their first three digits would give 120
  // and 160 and keep both files.
  ASSERT_TRUE(prune_chapter_files("书", 1200));
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"999-x.md", "1000-x.md", "150-x.md", "151-x.md"}));
  // Here 1000 must go as well, although its first three digits, 100, are below 150.
  ASSERT_TRUE(prune_chapter_files("书", 150));
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"150-x.md"}));
  // With the largest possible count no number is higher, so the last file stays.
  ASSERT_TRUE(prune_chapter_files("书", std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(names_in(chapters("书")).size(), 1u);
}

TEST_F(MirrorTest, DeleteRemovesEveryFileOfTheNumber) {
  // Two files share number 1 and both must go. The others differ in number, ending or kind and
  // must stay.
  make_chapter_entries("书", {"001-a.md", "001-b.md", "0010-c.md", "002-c.md", "001-a.txt"}, {"001-dir.md"});
  write_bytes(home_.root() / "outside.txt", "target");
  // A link to a regular file counts as a chapter file, while one whose target is missing does not.
  // Deleting number 3 therefore takes "003-link.md" and leaves "003-dangling.md".
  fs::create_symlink(home_.root() / "outside.txt", chapters("书") / "003-link.md");
  fs::create_symlink(home_.root() / "missing.txt", chapters("书") / "003-dangling.md");

  ASSERT_TRUE(delete_chapter_file("书", 0));
  // Positions count from zero here too, so 2 means the files that start with "003-".
  ASSERT_TRUE(delete_chapter_file("书", 2));
  EXPECT_EQ(names_in(chapters("书")),
            (std::set<std::string>{"0010-c.md", "002-c.md", "001-a.txt", "001-dir.md", "003-dangling.md"}));
  EXPECT_EQ(read_bytes(home_.root() / "outside.txt"), "target") << "only the link goes";
}

TEST_F(MirrorTest, DeleteAndPruneWithoutAChapterFolderCreateNothing) {
  // A missing chapter folder means there is nothing to remove, which is a success. Neither call
  // may create the folder just to look into it.
  EXPECT_TRUE(delete_chapter_file("无此书", 0));
  EXPECT_TRUE(prune_chapter_files("无此书", 0));
  EXPECT_FALSE(fs::exists(novels()));
}

TEST_F(MirrorTest, RenameMovesTheFolderAndRewritesTheInfoFile) {
  ASSERT_TRUE(sync_chapter_file("旧名", "旧名", "序章", "开始", 0));
  // The new folder name and the new title are separate arguments, and they differ here to show
  // which one ends up where.
  auto answer = rename_novel_folder("旧名", "新名", "新的书名");
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(answer.value(), (novels() / "新名").string());
  EXPECT_EQ(names_in(novels()), (std::set<std::string>{"新名"}));
  // The chapters move with the folder and are not written again from their titles.
  EXPECT_EQ(read_bytes(chapters("新名") / "001-序章.md"), "# 序章\n\n开始\n");
  EXPECT_EQ(read_bytes(novels() / "新名" / "小说信息.md"), "# 新的书名\n\n由塔姆塞自动管理。\n");
}

TEST_F(MirrorTest, RenameToTheSameCleanedNameOnlyRewritesTheInfoFile) {
  ASSERT_TRUE(sync_chapter_file("甲", "甲", "t", "x", 0));
  // All three targets clean to the name the folder already has. The cleaned names must be compared
  // before looking for a taken target, or the novel's own folder would count as the obstacle.
  for (const char* target : {"甲", "甲.", " 甲 "}) {
    auto answer = rename_novel_folder("甲", target, "书名");
    ASSERT_TRUE(answer) << target << ": " << answer.error().message;
    EXPECT_EQ(names_in(novels()), (std::set<std::string>{"甲"}));
    EXPECT_EQ(read_bytes(novels() / "甲" / "小说信息.md"), "# 书名\n\n由塔姆塞自动管理。\n");
    EXPECT_TRUE(fs::exists(chapters("甲") / "001-t.md"));
  }
}

TEST_F(MirrorTest, RenameRefusesATakenName) {
  ASSERT_TRUE(ensure_novel_folder("乙", "乙"));
  ASSERT_TRUE(ensure_novel_folder("甲", "甲"));
  // A taken target is refused whether or not the old folder exists. Otherwise a missing source
  // would lead to the info file of another novel being rewritten.
  for (const char* old_name : {"甲", "不存在"}) {
    auto answer = rename_novel_folder(old_name, "乙", "乙");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "目标小说文件夹已经存在，请换一个小说名。");
  }
  // The refusal comes before any write, so the folder that holds the name keeps its own title.
  EXPECT_EQ(read_bytes(novels() / "乙" / "小说信息.md"), "# 乙\n\n由塔姆塞自动管理。\n");
  EXPECT_TRUE(fs::exists(novels() / "甲"));
}

TEST_F(MirrorTest, RenameFromAMissingFolderCreatesTheNewOne) {
  // With no old folder and a free target, a rename does what ensure_novel_folder does and creates
  // the complete structure.
  auto answer = rename_novel_folder("不存在", "新书", "新书");
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(names_in(novels()), (std::set<std::string>{"新书"}));
  EXPECT_EQ(names_in(novels() / "新书"), (std::set<std::string>{"章节", "小说信息.md"}));
}

TEST_F(MirrorTest, ArchiveMovesTheFolderIntoTheRecycleFolder) {
  ASSERT_TRUE(sync_chapter_file("我的小说", "我的小说", "序章", "开始", 0));
  auto answer = archive_novel_folder("我的小说");
  ASSERT_TRUE(answer) << answer.error().message;
  const fs::path archived(answer.value());
  EXPECT_EQ(archived.parent_path(), app() / "塔姆塞回收站") << "beside the novels folder, not inside it";
  // The archived name is the folder name, a dash and thirteen digits. The expression compares
  // bytes, which works for the Chinese part because it is matched literally.
  EXPECT_TRUE(std::regex_match(archived.filename().string(), std::regex("我的小说-[0-9]{13}"))) << archived.filename();
  EXPECT_EQ(read_bytes(archived / "章节" / "001-序章.md"), "# 序章\n\n开始\n");
  EXPECT_TRUE(names_in(novels()).empty());
}

TEST_F(MirrorTest, ArchiveOfAMissingFolderAnswersEmpty) {
  auto answer = archive_novel_folder("无此书");
  ASSERT_TRUE(answer) << answer.error().message;
  // An empty path in a successful answer tells the caller that there was nothing to archive, as
  // opposed to an archive that failed.
  EXPECT_EQ(answer.value(), "");
  // The recycle folder is created only when something is moved into it.
  EXPECT_FALSE(fs::exists(app() / "塔姆塞回收站"));
}

TEST_F(MirrorTest, ArchivingTheSameNameTwiceKeepsBoth) {
  std::set<std::string> answers;
  // Five archives in quick succession can fall on the same time stamp. A call may then answer with
  // an error, as long as the message names the archive step.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ensure_novel_folder("重名", "重名"));
    auto answer = archive_novel_folder("重名");
    if (answer)
      answers.insert(answer.value());
    else
      EXPECT_TRUE(starts_with(answer.error().message, "无法把小说移入塔姆塞回收站：")) << answer.error().message;
  }
  EXPECT_EQ(names_in(app() / "塔姆塞回收站").size(), answers.size()) << "no archive replaced another";
}

// Several writers at once on one novel (the info file and its chapter folder
// are shared): every sync succeeds and no temporary file stays behind.
TEST_F(MirrorTest, ConcurrentSyncsOfOneNovelNeverFail) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  std::atomic<int> failures{0};
  // Each thread writes its own slot, so the strings need no lock. The counter is shared by all
  // threads and therefore atomic.
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop changes t while the threads are
    // already running.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Each thread owns one chapter but they all share the last one.
        const std::int64_t position = round % 5 == 0 ? kThreads : t;
        // Three titles take turns, so most rounds rename a chapter as well as write it, and
        // removing the old title overlaps with other threads' work in the same folder.
        auto answer = sync_chapter_file("并发", "并发", "章" + std::to_string(round % 3), "正文", position);
        if (!answer) {
          ++failures;
          errors[t] = answer.error().message;
        }
      }
    });
  }
  // The folders are read only after every writer has ended, so a dot name found below is a
  // leftover and not a write in progress.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0) << errors[0] << errors[1];

  for (const auto& name : names_in(chapters("并发"))) EXPECT_NE(name[0], '.') << "temporary file left: " << name;
  for (const auto& name : names_in(novels() / "并发")) EXPECT_NE(name[0], '.') << "temporary file left: " << name;
  // Only the threads' own chapters are checked for content, since the last title of the shared one
  // depends on timing. The final round is 24: 24 % 5 is 4, so it goes to the own chapter, and 24 %
  // 3 is 0, so thread 0 ends with "001-章0.md".
  for (int t = 0; t < kThreads; ++t) {
    const std::string own = chapter_number_prefix(t) + "章" + std::to_string((kRounds - 1) % 3) + ".md";
    EXPECT_EQ(read_bytes(chapters("并发") / own), "# 章" + std::to_string((kRounds - 1) % 3) + "\n\n正文\n");
  }
  EXPECT_EQ(read_bytes(novels() / "并发" / "小说信息.md"), "# 并发\n\n由塔姆塞自动管理。\n");
}

// Through the dispatcher, syncs of one chapter run one after another in the
// order they were sent, so the last title wins and none fails.
TEST_F(MirrorTest, DispatchedSyncsOfOneChapterRunInOrder) {
  const CommandServices services{};
  constexpr int kCalls = 8;
  std::mutex mutex;
  std::vector<Outcome> answers;
  // Fulfilled by the callback that adds the last answer. The list reaches kCalls once, under the
  // lock, so the promise is never set twice.
  std::promise<void> all_done;
  CommandRuntime runtime;  // declared last: its workers are joined before the rest goes
  for (int i = 0; i < kCalls; ++i) {
    // Each call has its own title, so the name of the file that remains tells which sync ran last.
    const Json args = {{"folderName", "书"},
                       {"novelName", "书"},
                       {"title", "题" + std::to_string(i)},
                       {"content", "第" + std::to_string(i) + "稿"},
                       {"position", 0}};
    // The return value says only that the command was taken on. Its outcome arrives later through
    // the callback, which may run on a worker thread and so locks the list.
    ASSERT_TRUE(command_dispatcher({"sync_chapter_file", args}, own_commands(), services, runtime, [&](Outcome answer) {
      std::lock_guard lock(mutex);
      answers.push_back(std::move(answer));
      if (answers.size() == kCalls) all_done.set_value();
    }));
  }
  // All answers are in after this wait, so the list can be read without the lock.
  all_done.get_future().wait();
  for (const auto& answer : answers) EXPECT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(names_in(chapters("书")), (std::set<std::string>{"001-题7.md"}));
  EXPECT_EQ(read_bytes(chapters("书") / "001-题7.md"), "# 题7\n\n第7稿\n");
}

}  // namespace
}  // namespace tamsel::storage
