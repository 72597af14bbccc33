// One process per library: opening the database holds its folder, another
// holder is refused before anything is opened, and the hold moves with the
// library when it is relocated.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database_setup.h"
#include "schema_migration.h"
#include "storage/relocation.h"
#include "storage_test_files.h"
#include "test_support.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;
using storage::test_files::names_in;
using storage::test_files::write_bytes;

constexpr const char* kKey = "sqlite:tamsel.db";

// A lock of another holder (another descriptor conflicts as another process would).
class OtherHolder {
 public:
  explicit OtherHolder(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~OtherHolder() { ::close(fd_); }
  bool take() { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

// Whether this process holds `folder`: another holder cannot take it.
bool held(const fs::path& folder) { return !OtherHolder(folder).take(); }

class LibraryLockTest : public ::testing::Test {
 protected:
  fs::path app() const { return home_.root() / "com.tamsel.writer.cn"; }

  // Opens and closes the library as start-up does; answers the refusal's text, empty when it opened.
  std::string open_library() {
    try {
      sqlite3_close(open_and_migrate(kKey, schema_migrations()));
      return "";
    } catch (const DatabaseRefused& refused) {
      EXPECT_FALSE(refused.advice().empty());
      return refused.what();
    }
  }

  testing_support::TempHome home_;
};

TEST_F(LibraryLockTest, OpeningTheDatabaseHoldsItsFolderForTheProcess) {
  EXPECT_EQ(open_library(), "");
  EXPECT_TRUE(held(app()));
  // The page's reload opens it again in the same process.
  EXPECT_EQ(open_library(), "");
  EXPECT_TRUE(held(app()));
}

TEST_F(LibraryLockTest, AFolderAnotherProcessHoldsIsRefusedBeforeTheDatabaseIsOpened) {
  fs::create_directories(app());
  OtherHolder other(app());
  ASSERT_TRUE(other.take());
  EXPECT_EQ(open_library(), "另一个塔姆塞正在使用这个数据文件夹：" + app().string());
  EXPECT_TRUE(names_in(app()).empty()) << "tamsel.db was created";
}

// A library moved elsewhere is held where it is, not where its link stands.
TEST_F(LibraryLockTest, ALinkedLibraryIsHeldInTheFolderOfItsDatabase) {
  const fs::path data = home_.root() / "picked" / "塔姆塞数据";
  fs::create_directories(data);
  fs::create_directories(app());
  fs::create_symlink(data / "tamsel.db", app() / "tamsel.db");
  OtherHolder other(data);
  ASSERT_TRUE(other.take());
  EXPECT_EQ(open_library(), "另一个塔姆塞正在使用这个数据文件夹：" + data.string());
}

TEST_F(LibraryLockTest, TheHoldMovesWithTheLibraryAndComesBack) {
  ASSERT_EQ(open_library(), "");
  const fs::path picked = home_.root() / "picked";
  fs::create_directories(picked);
  auto moved = storage::relocate_database(picked.string());
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_TRUE(held(picked / "塔姆塞数据"));
  EXPECT_FALSE(held(app()));

  auto back = storage::relocate_database(std::nullopt);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_TRUE(held(app()));
  EXPECT_FALSE(held(picked / "塔姆塞数据"));
}

TEST_F(LibraryLockTest, AMoveIntoAFolderAnotherProcessHoldsCopiesNothing) {
  ASSERT_EQ(open_library(), "");
  const fs::path data = home_.root() / "picked" / "塔姆塞数据";
  fs::create_directories(data);
  OtherHolder other(data);
  ASSERT_TRUE(other.take());
  auto moved = storage::relocate_database((home_.root() / "picked").string());
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().message, "所选文件夹正被另一个塔姆塞使用，请选择其他文件夹。");
  EXPECT_TRUE(names_in(data).empty());
  EXPECT_FALSE(fs::is_symlink(app() / "tamsel.db"));
  EXPECT_TRUE(held(app()));
}

}  // namespace
}  // namespace tamsel
