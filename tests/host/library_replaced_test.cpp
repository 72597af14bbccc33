// The library's file replaced at its path while the SQL service has it open:
// a sync tool renaming another library over tamsel.db, a move by hand, the
// link of a moved library pointed elsewhere. On real files in a temporary home.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "database_setup.h"
#include "migration_runner.h"
#include "schema_migration.h"
#include "sql_service.h"
#include "test_support.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "sqlite:tamsel.db";

// Runs one statement on a file with a connection of its own; answers the first column of the first
// row as text ("" without one), or "<error>".
std::string query_file(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer = "<error>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW)
        answer = sqlite3_column_text(stmt, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
      else if (rc == SQLITE_DONE)
        answer = "";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return answer;
}

std::string setting_in(const fs::path& file, const std::string& key) {
  return query_file(file, "SELECT value FROM settings WHERE key = '" + key + "'");
}

// Another Tamsel library in write-ahead mode, as a sync tool brings it: a file of its own, with a mark.
fs::path other_library(const fs::path& folder, const std::string& name) {
  const fs::path file = folder / name;
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  apply_migrations(db, schema_migrations());
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO settings VALUES ('whose', 'the other library')", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return file;
}

Outcome wait(const std::function<void(SqlReply)>& call) {
  std::promise<Outcome> answered;
  call([&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
  return answered.get_future().get();
}

Outcome write_setting(SqlService& sql, const std::string& key, const std::string& value) {
  return wait([&](SqlReply r) {
    sql.execute(kKey, "INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
                {key, value}, std::move(r));
  });
}

std::string read_setting(SqlService& sql, const std::string& key) {
  const Outcome rows =
      wait([&](SqlReply r) { sql.select(kKey, "SELECT value FROM settings WHERE key = $1", {key}, std::move(r)); });
  const Json answer = rows.answer();
  return rows.ok && answer.size() == 1 ? answer[0]["value"].get<std::string>() : "<none>";
}

class LibraryReplacedTest : public ::testing::Test {
 protected:
  fs::path app() const { return home_.root() / "com.tamsel.writer.cn"; }
  fs::path library() const { return app() / "tamsel.db"; }

  testing_support::TempHome home_;
};

TEST_F(LibraryReplacedTest, WritesStopAndTheLibraryOpenIsKept) {
  struct Case {
    const char* name;
    // Puts the library where the case begins (the default path, or a link to a moved one).
    std::function<void(const fs::path& app)> arrange;
    // Replaces it; answers the file now at the library's path, or nothing when none is there.
    std::function<std::optional<fs::path>(const fs::path& app)> replace;
  };
  const auto moved_library = [](const fs::path& app) {
    fs::create_directories(app);
    fs::create_directories(app.parent_path() / "picked");
    fs::create_symlink(app.parent_path() / "picked" / "tamsel.db", app / "tamsel.db");
  };
  const Case cases[] = {
      {"another library renamed over tamsel.db", [](const fs::path&) {},
       [](const fs::path& app) -> std::optional<fs::path> {
         fs::rename(other_library(app, "incoming.db"), app / "tamsel.db");
         return app / "tamsel.db";
       }},
      {"tamsel.db moved away by hand", [](const fs::path&) {},
       [](const fs::path& app) -> std::optional<fs::path> {
         fs::rename(app / "tamsel.db", app.parent_path() / "moved.db");
         return std::nullopt;
       }},
      {"a moved library replaced in its folder", moved_library,
       [](const fs::path& app) -> std::optional<fs::path> {
         const fs::path picked = app.parent_path() / "picked";
         fs::rename(other_library(picked, "incoming.db"), picked / "tamsel.db");
         return picked / "tamsel.db";
       }},
      {"the link of a moved library pointed at another one", moved_library,
       [](const fs::path& app) -> std::optional<fs::path> {
         const fs::path other = other_library(app.parent_path(), "other.db");
         fs::create_symlink(other, app / "relinked");
         fs::rename(app / "relinked", app / "tamsel.db");
         return other;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempHome home;
    const fs::path app = home.root() / "com.tamsel.writer.cn";
    c.arrange(app);
    SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()));
    ASSERT_TRUE(write_setting(sql, "written", "before").ok);

    const std::optional<fs::path> now_at_path = c.replace(app);
    const Outcome refused = write_setting(sql, "written", "after");
    ASSERT_FALSE(refused.ok);
    ASSERT_TRUE(refused.value.is_object()) << refused.value;
    EXPECT_EQ(refused.value["code"], "LIBRARY_FILE_REPLACED");
    EXPECT_NE(refused.value["message"].get<std::string>().find("已停止写入"), std::string::npos);
    ASSERT_TRUE(refused.value["keptCopy"].is_string()) << refused.value;
    const fs::path kept = refused.value["keptCopy"].get<std::string>();
    EXPECT_EQ(kept.parent_path(), app);
    EXPECT_EQ(setting_in(kept, "written"), "before") << "the library as the window had it";
    EXPECT_EQ(query_file(kept, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(read_setting(sql, "written"), "before") << "reads go on in the file the window had";
    EXPECT_FALSE(write_setting(sql, "another", "x").ok) << "every later write is refused too";

    if (now_at_path) {
      EXPECT_EQ(setting_in(*now_at_path, "whose"), "the other library");
      EXPECT_EQ(setting_in(*now_at_path, "written"), "") << "nothing written into the other library";
      EXPECT_EQ(query_file(*now_at_path, "PRAGMA integrity_check"), "ok");
    }

    // Loading the key again opens the file now at the path.
    ASSERT_TRUE(wait([&](SqlReply r) { sql.load(kKey, std::move(r)); }).ok);
    EXPECT_EQ(read_setting(sql, "written"), "<none>");
    EXPECT_TRUE(write_setting(sql, "written", "in the library now at the path").ok);
    EXPECT_EQ(setting_in(kept, "written"), "before");
  }
}

// A process killed after the library was replaced leaves its write-ahead log beside the path. The
// service left open here stands for it: its connection is never closed, as after a kill -9.
TEST_F(LibraryReplacedTest, TheNextStartDoesNotReplayTheOldLogOntoTheNewLibrary) {
  struct Case {
    const char* name;
    bool refused_write_first;
  };
  for (const Case& c : {Case{"with no write after the replacement", false}, Case{"after a refused write", true}}) {
    SCOPED_TRACE(c.name);
    testing_support::TempHome home;
    const fs::path app = home.root() / "com.tamsel.writer.cn";
    auto* killed = new SqlService(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()));
    for (int n = 0; n < 50; ++n)
      ASSERT_TRUE(write_setting(*killed, "row-" + std::to_string(n), std::string(2000, 'x')).ok);
    ASSERT_GT(fs::file_size(app / "tamsel.db-wal"), 0u) << "the writes are in the log";

    fs::rename(other_library(app, "incoming.db"), app / "tamsel.db");
    if (c.refused_write_first) EXPECT_FALSE(write_setting(*killed, "late", "x").ok);

    // The next start, with the killed one's files as they were left.
    sqlite3* db = open_and_migrate(kKey, schema_migrations());
    sqlite3_close(db);
    EXPECT_EQ(query_file(app / "tamsel.db", "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(setting_in(app / "tamsel.db", "whose"), "the other library");
    EXPECT_EQ(setting_in(app / "tamsel.db", "row-0"), "") << "none of the old library's rows replayed into it";
    // The service is never closed: its connection is what the killed process left open.
    (void)killed;
  }
}

}  // namespace
}  // namespace tamsel
