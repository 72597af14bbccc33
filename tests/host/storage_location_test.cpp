// Where the database is: the default path, links at it, and the answer.
#include "storage/storage_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "test_support.h"

namespace tamsel::storage {
namespace {

namespace fs = std::filesystem;

class LocationTest : public ::testing::Test {
 protected:
  fs::path app() const { return home_.root() / "com.tamsel.writer.cn"; }
  fs::path default_db() const { return app() / "tamsel.db"; }

  // Uses EXPECT because an ASSERT cannot return from a function with a result; on failure the
  // caller goes on with an empty location and its own checks fail too.
  StorageLocation location() {
    auto answer = get_storage_location();
    EXPECT_TRUE(answer) << answer.error().message;
    return answer ? answer.value() : StorageLocation{};
  }

  testing_support::TempHome home_;
};

TEST_F(LocationTest, NothingAtTheDefaultPathCreatesTheFolder) {
  // Makes sure that the folder found afterwards was created by asking for the location.
  ASSERT_FALSE(fs::exists(app()));
  const StorageLocation answer = location();
  EXPECT_TRUE(fs::is_directory(app()));
  EXPECT_EQ(answer.path, default_db().string());
  EXPECT_EQ(answer.default_path, default_db().string());
  EXPECT_FALSE(answer.is_custom);
}

TEST_F(LocationTest, LinksAtTheDefaultPath) {
  struct Case {
    const char* name;
    std::string target;  // as the link stores it; empty for a regular file
    bool create_target;
    std::string expected_path;
    bool custom;
  };
  const std::string elsewhere = (home_.root() / "elsewhere" / "tamsel.db").string();
  // A link's target is answered as it is spelled: a relative one is joined to the link's folder
  // with its ".." kept. Whether it counts as custom is decided apart from the spelling, so
  // "//./tamsel.db" is still the default path, while "TAMSEL.db" is another file because letter
  // case matters. A target does not have to exist.
  const Case cases[] = {
      {"regular file", "", false, default_db().string(), false},
      {"absolute target", elsewhere, true, elsewhere, true},
      {"dangling target", elsewhere, false, elsewhere, true},
      {"relative target", "../elsewhere/tamsel.db", true, app().string() + "/../elsewhere/tamsel.db", true},
      {"target is the default path", default_db().string(), false, default_db().string(), false},
      {"same path spelled differently", app().string() + "//./tamsel.db", false, app().string() + "//./tamsel.db",
       false},
      {"differs in letter case", app().string() + "/TAMSEL.db", false, app().string() + "/TAMSEL.db", true},
  };
  for (const auto& c : cases) {
    // Clears what the previous row left, or the dangling row would find the file that the absolute
    // row created.
    fs::remove_all(home_.root() / "elsewhere");
    fs::create_directories(app());
    // Removes the link itself and not what it points to.
    fs::remove(default_db());
    if (c.target.empty()) {
      std::ofstream(default_db()) << "db";
    } else {
      fs::create_symlink(c.target, default_db());
    }
    if (c.create_target) {
      fs::create_directories(home_.root() / "elsewhere");
      std::ofstream(elsewhere) << "db";
    }
    const StorageLocation answer = location();
    EXPECT_EQ(answer.path, c.expected_path) << c.name;
    EXPECT_EQ(answer.default_path, default_db().string()) << c.name;
    EXPECT_EQ(answer.is_custom, c.custom) << c.name;
  }
}

TEST_F(LocationTest, AnswerKeepsItsKeyOrder) {
  // The quotes and the backslash in the path also check that the JSON text escapes them.
  const StorageLocation answer{"/x/\"a\"\\b.db", "/d/tamsel.db", true};
  EXPECT_EQ(storage_location_json(answer).dump(),
            R"({"path":"/x/\"a\"\\b.db","defaultPath":"/d/tamsel.db","isCustom":true})");
}

TEST_F(LocationTest, PathsThatAreNotUnicodeAreAnsweredWithReplacements) {
  // 0xFF cannot occur in UTF-8, so that byte becomes U+FFFD, which is EF BF BD in UTF-8, and the
  // rest of the path stays as it is.
  const StorageLocation answer = build_storage_location("/d/tamsel.db", "/x/\xFF/tamsel.db");
  EXPECT_EQ(answer.path, "/x/\xEF\xBF\xBD/tamsel.db");
  EXPECT_TRUE(answer.is_custom);
}

TEST_F(LocationTest, FailuresOfTheApplicationFolder) {
  // XDG_DATA_HOME naming a file: the folder below it cannot be created.
  const fs::path file = home_.root() / "a-file";
  std::ofstream(file) << "x";
  setenv("XDG_DATA_HOME", file.c_str(), 1);
  auto blocked = get_storage_location();
  ASSERT_FALSE(blocked);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // system's own text after it open.
  EXPECT_EQ(blocked.error().message.rfind("无法创建应用数据目录：", 0), 0u) << blocked.error().message;

  // Neither XDG_DATA_HOME nor HOME: the folder cannot be named.
  const char* home = std::getenv("HOME");
  // Copied before unsetenv, after which the pointer from getenv may no longer be valid.
  const std::optional<std::string> saved_home = home ? std::optional<std::string>(home) : std::nullopt;
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  auto unnamed = get_storage_location();
  // HOME is put back before the ASSERT, which would leave the test at once on failure and let
  // later tests run without it.
  if (saved_home) setenv("HOME", saved_home->c_str(), 1);
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error().message.rfind("无法读取应用数据目录：", 0), 0u) << unnamed.error().message;
}

}  // namespace
}  // namespace tamsel::storage
