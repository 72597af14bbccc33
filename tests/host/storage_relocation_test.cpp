// Moving the database and the novels folder into a picked folder and back,
// on real files below a temporary application folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "storage/relocation.h"
#include "storage_test_files.h"
#include "test_support.h"

namespace tamsel::storage {
namespace {

namespace fs = std::filesystem;

// The explicit length keeps the NUL at the end of the 16-byte header, which a plain literal would
// lose. With 64 more bytes the database has 80, a size the tests with limited room depend on.
const std::string kDatabaseBytes = std::string("SQLite format 3\0", 16) + std::string(64, 'd');

using namespace test_files;

// Names in a folder, with the digits of time stamps replaced by "N".
std::set<std::string> stamped_names_in(const fs::path& folder) {
  std::set<std::string> names;
  // Ten digits in a row are replaced, so chapter numbers such as 002 stay readable. Names that
  // differ only in their stamp become one entry of the set.
  for (const auto& name : names_in(folder)) names.insert(std::regex_replace(name, std::regex("[0-9]{10}"), "N"));
  return names;
}

class RelocationTest : public ::testing::Test {
 protected:
  // The picked folder exists but is empty. The data folder inside it is left for the relocation to
  // create.
  void SetUp() override {
    write_bytes(default_db(), kDatabaseBytes);
    write_bytes(app() / "小说" / "书" / "小说信息.md", "# 书\n\n由塔姆塞自动管理。\n");
    write_bytes(app() / "小说" / "书" / "章节" / "001-a.md", "# a\n\n正文\n");
    fs::create_directories(picked());
  }

  fs::path app() const { return home_.root() / "com.tamsel.writer.cn"; }
  fs::path default_db() const { return app() / "tamsel.db"; }
  fs::path picked() const { return home_.root() / "picked"; }
  fs::path data(const fs::path& folder) const { return folder / "塔姆塞数据"; }

  // For moves that must succeed. A failure is recorded with its message and an empty location is
  // returned, so the test goes on. No destination means back to the default place.
  StorageLocation move(const std::optional<std::string>& destination) {
    auto answer = relocate_database(destination);
    EXPECT_TRUE(answer) << answer.error().message;
    return answer ? answer.value() : StorageLocation{};
  }

  // The counterpart of move() for requests that must fail. It returns the message to compare, or
  // an empty string if the move went through after all.
  std::string refusal(const std::optional<std::string>& destination) {
    auto answer = relocate_database(destination);
    EXPECT_FALSE(answer);
    return answer ? "" : answer.error().message;
  }

  testing_support::TempHome home_;
};

TEST_F(RelocationTest, FirstMoveOutKeepsABackupAndLinksTheDefaultPath) {
  // The link points to a folder that contains the novels folder itself. A copy that followed it
  // would come back to its own source again and again.
  fs::create_symlink(home_.root(), app() / "小说" / "书" / "link-inside");
  // The destination has a space before it and an ideographic space after it, which must be trimmed
  // before the folder is looked up.
  const StorageLocation answer = move(" " + picked().string() + "\xE3\x80\x80");

  const fs::path target = data(picked()) / "tamsel.db";
  EXPECT_EQ(answer.path, target.string());
  EXPECT_EQ(answer.default_path, default_db().string());
  EXPECT_TRUE(answer.is_custom);
  // The default path becomes a link to the moved database, so opening it still reaches the current
  // library.
  ASSERT_TRUE(fs::is_symlink(default_db()));
  EXPECT_EQ(fs::read_symlink(default_db()), target);
  EXPECT_EQ(read_bytes(target), kDatabaseBytes);
  // The name tamsel.db now belongs to the link, and the original file lives on under the backup
  // name.
  EXPECT_EQ(stamped_names_in(app()), (std::set<std::string>{"tamsel.db", "tamsel.backup-N.db", "小说"}));
  // The backup's stamp is not known in advance, so the file is found by the start of its real
  // name.
  for (const auto& name : names_in(app())) {
    if (name.rfind("tamsel.backup-", 0) == 0) {
      EXPECT_EQ(read_bytes(app() / name), kDatabaseBytes);
    }
  }

  EXPECT_EQ(names_in(data(picked())), (std::set<std::string>{"tamsel.db", "小说"})) << "no temporary copy left";
  EXPECT_EQ(read_bytes(data(picked()) / "小说" / "书" / "章节" / "001-a.md"), "# a\n\n正文\n");
  EXPECT_EQ(names_in(data(picked()) / "小说" / "书"), (std::set<std::string>{"小说信息.md", "章节"}))
      << "links inside the novels folder are not copied";
  EXPECT_TRUE(fs::exists(app() / "小说" / "书" / "章节" / "001-a.md")) << "the old novels folder stays";
}

TEST_F(RelocationTest, MoveBetweenCustomFoldersMakesNoBackup) {
  move(picked().string());
  const fs::path second = home_.root() / "second";
  fs::create_directories(second);
  // Different bytes at the first place show where the second move copies from: the current
  // database, not the backup left at the default place.
  write_bytes(data(picked()) / "tamsel.db", "changed at the first place");

  const StorageLocation answer = move(second.string());
  EXPECT_EQ(answer.path, (data(second) / "tamsel.db").string());
  EXPECT_EQ(read_bytes(data(second) / "tamsel.db"), "changed at the first place");
  // The link leads straight to the second place and not through the first, so the first copy can
  // be deleted later without breaking it.
  EXPECT_EQ(fs::read_symlink(default_db()), data(second) / "tamsel.db");
  EXPECT_EQ(stamped_names_in(app()), (std::set<std::string>{"tamsel.db", "tamsel.backup-N.db", "小说"}));
  EXPECT_TRUE(fs::exists(data(picked()) / "tamsel.db")) << "the earlier custom copy stays";
}

TEST_F(RelocationTest, MoveBackCopiesTheCurrentDatabaseAndNovels) {
  move(picked().string());
  // Database and novels are both changed at the custom place. The move back must bring these
  // versions and not revive the older ones still in the application folder.
  write_bytes(data(picked()) / "tamsel.db", "latest library");
  write_bytes(data(picked()) / "小说" / "书" / "章节" / "002-b.md", "new chapter");

  const StorageLocation answer = move(std::nullopt);
  EXPECT_EQ(answer.path, default_db().string());
  EXPECT_FALSE(answer.is_custom);
  // The link has to give way to a real file. Writing through it would change the custom copy
  // instead.
  EXPECT_FALSE(fs::is_symlink(default_db()));
  EXPECT_EQ(read_bytes(default_db()), "latest library");
  // The novels folder that stayed behind at the first move is set aside under a backup name and
  // not merged with the one copied back.
  EXPECT_EQ(stamped_names_in(app()),
            (std::set<std::string>{"tamsel.db", "tamsel.backup-N.db", "小说", "小说.backup-N"}));
  EXPECT_EQ(read_bytes(app() / "小说" / "书" / "章节" / "002-b.md"), "new chapter");
  EXPECT_EQ(read_bytes(data(picked()) / "tamsel.db"), "latest library") << "the custom place stays as it was";
}

TEST_F(RelocationTest, NoMoveWhenTheTargetIsTheCurrentDatabase) {
  // The database is already at its default place, so this request succeeds without doing anything.
  EXPECT_FALSE(move(std::nullopt).is_custom);
  EXPECT_EQ(read_bytes(default_db()), kDatabaseBytes);

  move(picked().string());
  const auto before = stamped_names_in(app());
  // The trailing slash must not make the folder look like a different one. The target has to be
  // recognised as the current database before the check for an existing one, which would refuse
  // the move.
  const StorageLocation again = move(picked().string() + "/");
  EXPECT_TRUE(again.is_custom);
  EXPECT_EQ(again.path, (data(picked()) / "tamsel.db").string());
  EXPECT_EQ(stamped_names_in(app()), before);
}

TEST_F(RelocationTest, InvalidFoldersAreRefused) {
  write_bytes(home_.root() / "a-file", "x");
  // The four destinations are nothing but white space, a file, a missing folder and a relative
  // path. They share one message, and the missing folder is not created.
  for (const std::string& destination : {std::string("  \xE3\x80\x80 "), (home_.root() / "a-file").string(),
                                         (home_.root() / "missing").string(), std::string("relative/folder")}) {
    EXPECT_EQ(refusal(destination), "请选择一个有效的文件夹。") << destination;
  }
  EXPECT_FALSE(fs::exists(home_.root() / "missing"));
  EXPECT_FALSE(fs::is_symlink(default_db()));
}

TEST_F(RelocationTest, AnExistingDatabaseInTheDataFolderIsNeverOverwritten) {
  write_bytes(data(picked()) / "tamsel.db", "someone else's library");
  EXPECT_EQ(refusal(picked().string()), "所选文件夹中已经存在塔姆塞数据库。为避免覆盖，请选择其他文件夹。");
  EXPECT_EQ(read_bytes(data(picked()) / "tamsel.db"), "someone else's library");
  // The refusal comes before anything is copied, so neither a temporary copy nor a novels folder
  // appears beside the other library.
  EXPECT_EQ(names_in(data(picked())), (std::set<std::string>{"tamsel.db"}));
  EXPECT_EQ(read_bytes(default_db()), kDatabaseBytes);
}

TEST_F(RelocationTest, ALeftoverCopyIsReplaced) {
  // A copy under the temporary name never became a library, so it may be replaced, unlike a file
  // named tamsel.db.
  write_bytes(data(picked()) / "tamsel.relocating.db", "half a copy");
  move(picked().string());
  EXPECT_EQ(read_bytes(data(picked()) / "tamsel.db"), kDatabaseBytes);
  EXPECT_FALSE(fs::exists(data(picked()) / "tamsel.relocating.db"));
}

TEST_F(RelocationTest, DatabasesThatCannotBeMovedSafely) {
  // Each case changes the fixture's database through arrange and then tries the same move.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  };
  // A folder at the database path counts as no database. A "-wal" file with content may hold
  // changes that the main file lacks, so copying the main file alone could lose them.
  const Case cases[] = {
      {"empty database", [&] { write_bytes(default_db(), ""); }, "数据库副本为空，已取消迁移。"},
      {"no database", [&] { fs::remove(default_db()); }, "没有找到当前 SQLite 数据库，请重新打开应用后再试。"},
      {"database is a folder",
       [&] {
         fs::remove(default_db());
         fs::create_directories(default_db());
       },
       "没有找到当前 SQLite 数据库，请重新打开应用后再试。"},
      {"log not checkpointed", [&] { write_bytes(default_db().string() + "-wal", "frames"); },
       "数据库仍有未写入的日志，请重新打开应用后再试。"},
  };
  for (const auto& c : cases) {
    c.arrange();
    EXPECT_EQ(refusal(picked().string()), c.message) << c.name;
    // A refused move leaves neither a temporary nor a finished copy behind, and the default path
    // remains what it was.
    EXPECT_FALSE(fs::exists(data(picked()) / "tamsel.relocating.db")) << c.name;
    EXPECT_FALSE(fs::exists(data(picked()) / "tamsel.db")) << c.name;
    EXPECT_FALSE(fs::is_symlink(default_db())) << c.name;
    // Back to the fixture for the next case.
    fs::remove_all(default_db());
    // Removing a file that is not there is no error, so the same clean-up serves all cases. The
    // line before uses remove_all because one case put a folder there.
    fs::remove(default_db().string() + "-wal");
    write_bytes(default_db(), kDatabaseBytes);
  }
}

// Files written while it lives may grow to `bytes` only, as on a disk that fills up: a write past
// that fails (EFBIG) where the system would say ENOSPC.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old limit is saved first. Only the soft limit is lowered, so the destructor may raise it
    // again without special rights.
    getrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, SIG_IGN);  // a failed write, not the end of the test
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit holds for the whole process, not just for the code under test, so an object of this
  // class should live only as long as the call it is meant for.
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  // A copy would set the limit back when it goes, while the first object is still in use.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};

TEST_F(RelocationTest, AMoveThatRunsOutOfRoomLeavesNothingHalfWritten) {
  // The database is 80 bytes; a chapter of the picked place's novels folder is longer than that.
  const std::string long_chapter(300, 'x');
  struct Case {
    const char* name;
    bool moving_back;
    rlim_t room;
    std::string message_start;
  };
  // With a room of 0 no byte can be written, 40 stops in the middle of the database, and 100 lets
  // the database through and stops at the long chapter. The start of the message shows which step
  // failed.
  const Case cases[] = {
      {"no room for the copy, moving out", false, 0, "复制本地数据库失败："},
      {"room for half the copy, moving out", false, 40, "复制本地数据库失败："},
      {"no room for the copy, moving back", true, 0, "复制本地数据库失败："},
      {"room for half the copy, moving back", true, 40, "复制本地数据库失败："},
      {"room for the copy but not the novels, moving back", true, 100, "无法复制章节文件："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a home of its own, since a move back needs a completed move out first. The
    // local app and picked stand in for the fixture's functions of the same names.
    testing_support::TempHome home;
    const fs::path app = home.root() / "com.tamsel.writer.cn";
    const fs::path picked = home.root() / "picked";
    write_bytes(app / "tamsel.db", kDatabaseBytes);
    write_bytes(app / "小说" / "书" / "章节" / "001-a.md", "# a\n");
    fs::create_directories(picked);
    if (c.moving_back) {
      // The move out runs without a limit, and the long chapter is added afterwards at the custom
      // place, so it is met only on the way back.
      ASSERT_TRUE(relocate_database(picked.string()));
      write_bytes(picked / "塔姆塞数据" / "小说" / "书" / "章节" / "002-b.md", long_chapter);
    }
    // The data folder may not exist before a first move. An absent folder and an empty one give
    // the same answer, so a failed move may leave an empty folder behind.
    const auto data_names = [&] {
      const fs::path data = picked / "塔姆塞数据";
      return fs::exists(data) ? names_in(data) : std::set<std::string>{};
    };
    const auto app_before = stamped_names_in(app);
    const auto data_before = data_names();

    // The limit ends with the lambda, before the checks, so it cannot disturb what the test itself
    // writes.
    Result<StorageLocation> answer = [&] {
      FileSizeLimit limit(c.room);
      return relocate_database(c.moving_back ? std::nullopt : std::optional<std::string>(picked.string()));
    }();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message.rfind(c.message_start, 0), 0u) << answer.error().message;
    // Going back sets the old novels folder aside before copying. When the copy fails, that folder
    // must return to its name, and this comparison would show a backup left over.
    EXPECT_EQ(stamped_names_in(app), app_before) << "no tamsel.restoring.db, no novels folder set aside";
    EXPECT_EQ(data_names(), data_before) << "no tamsel.relocating.db";
    EXPECT_EQ(read_bytes(app / "小说" / "书" / "章节" / "001-a.md"), "# a\n")
        << "the novels folder that stood there is back";
    EXPECT_FALSE(fs::exists(app / "小说" / "书" / "章节" / "002-b.md")) << "no part of the copied novels folder";
    // Before a move back the default path is a link and before a move out a plain file. A failed
    // move must leave it in that state.
    EXPECT_EQ(fs::is_symlink(app / "tamsel.db"), c.moving_back) << "the default path is as it was";
  }
}

TEST_F(RelocationTest, AFolderInsideTheNovelsFolderIsRefused) {
  // This path lies outside the novels folder by name but leads into it, so comparing texts is not
  // enough and links have to be resolved.
  fs::create_symlink(app() / "小说" / "书", picked() / "another-name");
  for (const fs::path& inside :
       {app() / "小说", app() / "小说" / "书", app() / "小说" / "书" / "章节", picked() / "another-name"}) {
    // With the data folder inside the novels folder, the copy would be written into its own
    // source.
    EXPECT_EQ(refusal(inside.string()), "不能把数据迁移到当前的“小说”文件夹里面，请选择它以外的文件夹。") << inside;
    EXPECT_FALSE(fs::exists(data(inside))) << inside;
  }
  EXPECT_FALSE(fs::is_symlink(default_db()));
  EXPECT_EQ(stamped_names_in(app() / "小说" / "书"), (std::set<std::string>{"小说信息.md", "章节"}));
  // Beside the novels folder is fine.
  move(app().string());
  // The application folder itself is allowed: its data folder then stands beside the novels folder
  // and is not part of what is copied.
  EXPECT_EQ(read_bytes(data(app()) / "小说" / "书" / "章节" / "001-a.md"), "# a\n\n正文\n");
}

TEST_F(RelocationTest, PipesInTheNovelsFolderAreSkipped) {
  // Opening a pipe to read waits until someone writes to it, so a copy that treated it as a file
  // would never finish.
  ASSERT_EQ(mkfifo((app() / "小说" / "pipe").c_str(), 0644), 0);
  move(picked().string());
  EXPECT_EQ(names_in(data(picked()) / "小说"), (std::set<std::string>{"书"}));
}

TEST(CopyNovelTree, CopiesNestedFoldersAndIgnoresAMissingSource) {
  testing_support::TempHome home;
  write_bytes(home.root() / "src" / "a" / "b" / "c.md", "deep");
  write_bytes(home.root() / "src" / "top.md", "top");
  // Neither the target nor its subfolders exist yet, so the copy has to create each level on the
  // way down to c.md.
  EXPECT_TRUE(copy_novel_tree(home.root() / "src", home.root() / "dst"));
  EXPECT_EQ(read_bytes(home.root() / "dst" / "a" / "b" / "c.md"), "deep");
  EXPECT_EQ(read_bytes(home.root() / "dst" / "top.md"), "top");
  // A library without a novels folder is nothing unusual. The copy succeeds and creates no empty
  // target.
  EXPECT_TRUE(copy_novel_tree(home.root() / "none", home.root() / "dst2"));
  EXPECT_FALSE(fs::exists(home.root() / "dst2"));
}

}  // namespace
}  // namespace tamsel::storage
