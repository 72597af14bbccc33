// Syncing many chapter files of one novel in one call: the folder ends up file
// for file as the same chapters synced one call each leave it, and a process
// killed in the middle leaves every chapter number with a whole file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "storage/chapter_files.h"
#include "storage_test_files.h"
#include "test_support.h"

namespace tamsel::storage {
namespace {

namespace fs = std::filesystem;

using namespace test_files;
using Chapters = std::vector<ChapterFileInput>;

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& name : names_in(folder)) files[name] = read_bytes(folder / name);
  return files;
}

Chapters numbered(const std::vector<std::string>& titles) {
  Chapters chapters;
  for (std::size_t i = 0; i < titles.size(); ++i)
    chapters.push_back({titles[i], "正文：" + titles[i], static_cast<std::int64_t>(i)});
  return chapters;
}

// The novel's chapters after one change to their order or titles.
struct Change {
  const char* name;
  Chapters before;
  Chapters after;
};

std::vector<Change> changes() {
  const std::vector<std::string> five{"甲", "乙", "丙", "丁", "戊"};
  auto moved = [&](std::size_t from, std::size_t to) {
    std::vector<std::string> titles = five;
    const std::string title = titles[from];
    titles.erase(titles.begin() + static_cast<std::ptrdiff_t>(from));
    titles.insert(titles.begin() + static_cast<std::ptrdiff_t>(to), title);
    return numbered(titles);
  };
  Chapters renamed = numbered(five);
  renamed[2].title = "丙（改）";
  Chapters same_titles = numbered({"同名", "同名", "另一章"});
  same_titles[0].content = "前一章的正文";
  same_titles[1].content = "后一章的正文";
  Chapters edited = numbered(five);
  edited[4].content = "改过的正文";
  return {
      {"last one up", numbered(five), moved(4, 3)},
      {"first one down", numbered(five), moved(0, 1)},
      {"last to the front", numbered(five), moved(4, 0)},
      {"front to the end", numbered(five), moved(0, 4)},
      {"a new chapter in front", numbered(five), numbered({"新", "甲", "乙", "丙", "丁", "戊"})},
      {"a title changed", numbered(five), renamed},
      {"a text changed", numbered(five), edited},
      // Stored positions can repeat: the later chapter's sync removes the earlier one's file.
      {"two chapters at one place", numbered(five), {{"新甲", "一", 0}, {"新乙", "二", 0}, {"丙", "三", 1}}},
      {"two chapters of one title swap",
       same_titles,
       {{same_titles[1].title, same_titles[1].content, 0},
        {same_titles[0].title, same_titles[0].content, 1},
        same_titles[2]}},
  };
}

class BatchSyncTest : public ::testing::Test {
 protected:
  fs::path chapters(const std::string& folder) const {
    return home_.root() / "com.tamsel.writer.cn" / "小说" / folder / "章节";
  }

  void sync_one_by_one(const std::string& folder, const Chapters& chapters) {
    for (const auto& chapter : chapters) {
      auto answer = sync_chapter_file(folder, folder, chapter.title, chapter.content, chapter.position);
      ASSERT_TRUE(answer) << answer.error().message;
    }
  }

  testing_support::TempHome home_;
};

TEST_F(BatchSyncTest, LeavesTheFolderAsOneCallPerChapterDoes) {
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.name);
    const std::string each = std::string("each-") + change.name;
    const std::string batch = std::string("batch-") + change.name;
    sync_one_by_one(each, change.before);
    sync_one_by_one(batch, change.before);
    // A stray file of a number the change reuses goes in both.
    write_bytes(chapters(each) / "003-旧的.md", "old");
    write_bytes(chapters(batch) / "003-旧的.md", "old");

    sync_one_by_one(each, change.after);
    auto answer = sync_chapter_files(batch, batch, change.after);
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_TRUE(answer.value().empty());
    EXPECT_EQ(folder_contents(chapters(batch)), folder_contents(chapters(each)));
  }
}

TEST_F(BatchSyncTest, AChapterThatFailsIsAnsweredAndTheOthersAreSynced) {
  sync_one_by_one("书", numbered({"甲", "乙", "丙"}));
  // A folder in the way of the second chapter's new file.
  fs::create_directories(chapters("书") / "002-挡住.md");
  auto answer = sync_chapter_files("书", "书", numbered({"甲", "挡住", "丙（新）"}));
  ASSERT_TRUE(answer) << answer.error().message;
  ASSERT_EQ(answer.value().size(), 1u);
  EXPECT_EQ(answer.value()[0].index, 1u);
  EXPECT_FALSE(answer.value()[0].message.empty());
  EXPECT_EQ(read_bytes(chapters("书") / "002-乙.md"), "# 乙\n\n正文：乙\n") << "the failed chapter keeps its file";
  EXPECT_EQ(read_bytes(chapters("书") / "003-丙（新）.md"), "# 丙（新）\n\n正文：丙（新）\n");
  EXPECT_FALSE(fs::exists(chapters("书") / "003-丙.md"));
}

TEST_F(BatchSyncTest, NoChaptersStillMakesTheNovelFolder) {
  auto answer = sync_chapter_files("空书", "空书", {});
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_TRUE(fs::is_directory(chapters("空书")));
}

// Every chapter gets a new number (one inserted in front), so each step of the
// batch writes one file and removes another; the process is killed once the
// first new file is there.
TEST_F(BatchSyncTest, AKillInTheMiddleLeavesEveryChapterNumberWithAWholeFile) {
  constexpr int kChapters = 1500;
  std::vector<std::string> titles;
  for (int i = 0; i < kChapters; ++i) titles.push_back("第" + std::to_string(i + 1) + "章");
  const Chapters before = numbered(titles);
  sync_one_by_one("长篇", before);
  titles.insert(titles.begin(), "楔子");
  const Chapters after = numbered(titles);

  std::map<std::string, std::string> whole_texts;  // every text a chapter file may hold
  for (const Chapters* state : {&before, &after})
    for (const auto& chapter : *state) whole_texts[chapter.title] = chapter_file_text(chapter.title, chapter.content);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)sync_chapter_files("长篇", "长篇", after);
    _exit(0);
  }
  const fs::path second = chapters("长篇") / "002-第1章.md";
  while (!fs::exists(second)) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the batch ended before it could be killed";
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended before it was killed";

  std::map<std::int64_t, int> files_per_number;
  for (const auto& [name, bytes] : folder_contents(chapters("长篇"))) {
    if (name.front() == '.') continue;  // a temporary file the kill left, never a chapter's file
    const auto number = numbered_file_prefix(name);
    ASSERT_TRUE(number) << name;
    ++files_per_number[*number];
    const std::string title = name.substr(name.find('-') + 1, name.size() - name.find('-') - 4);
    ASSERT_TRUE(whole_texts.count(title)) << name;
    EXPECT_EQ(bytes, whole_texts[title]) << name << " holds a whole text";
  }
  for (std::int64_t number = 1; number <= kChapters; ++number)
    EXPECT_GE(files_per_number[number], 1) << "chapter number " << number << " has no file";

  // The next start's catch-up writes the folder again: no temporary file outlives it.
  ASSERT_TRUE(sync_chapter_files("长篇", "长篇", after));
  for (const auto& name : names_in(chapters("长篇"))) EXPECT_NE(name.front(), '.') << name << " was left behind";
}

}  // namespace
}  // namespace tamsel::storage
