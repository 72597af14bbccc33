/*
 * Checks the schema migrations and their runner against real SQLite databases, mostly in memory
 * and in one test on disk. The usual pattern is to apply the first few migrations, change the
 * database by hand, run the whole list and query what is left. The table _tamsel_migrations holds
 * one row for each applied version and is what many of the checks read. Adding a migration means
 * extending the descriptions, the pinned checksums and the counts of 12 together.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "database_setup.h"
#include "migration_runner.h"
#include "schema_migration.h"
#include "test_support.h"

namespace tamsel {
namespace {

// An in-memory database is enough here: the runner only sees a connection.
class Db {
 public:
  // Each Db opens its own private in-memory database, so tests and loop rounds share no state, and
  // closing it discards everything.
  Db() { sqlite3_open(":memory:", &db_); }
  ~Db() { sqlite3_close(db_); }
  sqlite3* get() const { return db_; }

  void exec(const std::string& sql) {
    char* err = nullptr;
    // A fatal assertion only returns from the function it stands in. A failing statement therefore
    // marks the test as failed, but the test body goes on after the call.
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  }
  // Rows of a query, each row's columns joined by '|' (NULL as "<null>").
  std::vector<std::string> rows(const std::string& sql) const {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    // When the statement does not compile, stmt stays null, the loop is skipped and the result is
    // empty. Finalizing a null statement does nothing, so this path needs no special exit.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (i) row += '|';
        // SQLite converts numbers to text here, which is why expected rows spell integers as
        // digits. A null pointer stands for SQL NULL and must be told apart from an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        row += text ? text : "<null>";
      }
      out.push_back(row);
    }
    sqlite3_finalize(stmt);
    return out;
  }
  std::string one(const std::string& sql) const {
    auto r = rows(sql);
    return r.empty() ? "<none>" : r.front();
  }

 private:
  sqlite3* db_ = nullptr;
};

// Gives the list as it stood at an earlier version, so that a test can build an old database with
// the real scripts. The count must not exceed the list's length, since resize would then append
// blank migrations. Zero gives an empty list.
std::vector<SchemaMigration> first(std::size_t count) {
  auto all = schema_migrations();
  all.resize(count);
  return all;
}

// name|type|notnull|default|pk, as PRAGMA table_info reports them.
std::vector<std::string> columns(const Db& db, const std::string& table) {
  // For example "id|TEXT|1|<null>|1" is a NOT NULL text column without a default that is the
  // primary key. Defaults come back as SQL source, so an empty string default reads as two quotes,
  // and "notnull" is quoted because it is also an SQL keyword.
  return db.rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" + table + "')");
}

TEST(SchemaMigrations, AreTwelveUpStepsInOrder) {
  const auto list = schema_migrations();
  const std::vector<std::string> descriptions = {"create_tamsel_tables",
                                                 "add_chapter_reviews",
                                                 "add_chapter_story_memory",
                                                 "add_multi_novel_projects",
                                                 "normalize_chapter_positions_per_novel",
                                                 "add_long_form_novel_structure",
                                                 "add_novel_creative_workspace",
                                                 "add_novel_project_type",
                                                 "separate_text_outline_and_mind_map",
                                                 "add_novel_cover_image",
                                                 "add_inspiration_cards",
                                                 "add_ai_output_history"};
  // Stops the test on a different length, because the loop below indexes descriptions by the
  // list's positions.
  ASSERT_EQ(list.size(), 12u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Versions run from 1 without gaps, so position 0 holds version 1 and position 11 holds
    // version 12. The helper that cuts the list to its first k entries relies on this.
    EXPECT_EQ(list[i].version, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(list[i].description, descriptions[i]);
    EXPECT_EQ(list[i].kind, "up");
  }
}

// Released scripts are checksummed in every writer's database: any change to
// their text, even whitespace, would stop the app from starting.
TEST(SchemaMigrations, ScriptChecksumsNeverChange) {
  // Entry i belongs to version i + 1. A new migration appends its checksum at the end, and the
  // entries already here stay as they are.
  const std::vector<std::string> pinned = {"3e0f50a79db3e06b", "6b497ccc61a4bc8f", "edc57cadff0899f7",
                                           "820ca4a70aa23843", "29c625c73cfd658b", "ddbccb78c55738cc",
                                           "2e683989c3db742d", "2aeedcb2d6d51c28", "a877b7c82d173ba8",
                                           "a05beec7ffd8475e", "b441f36d8672082e", "16c9025bdc7752c0"};
  const auto list = schema_migrations();
  ASSERT_EQ(pinned.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(migration_checksum(list[i].script), pinned[i]) << "version " << list[i].version;
}

TEST(MigrationRunner, FreshDatabaseGetsTheWholeSchema) {
  Db db;
  apply_migrations(db.get(), schema_migrations());

  EXPECT_EQ(db.rows("SELECT version FROM _tamsel_migrations WHERE success = 1").size(), 12u);
  // Columns are compared in table order, and SQLite puts an added column last. That is why review
  // from version 2 comes before outline from version 3, and volume_id from version 6 after both.
  // Adding the same columns in another order would fail here.
  EXPECT_EQ(columns(db, "chapters"),
            (std::vector<std::string>{
                "id|TEXT|1|<null>|1", "title|TEXT|1|<null>|0", "content|TEXT|1|''|0", "summary|TEXT|1|''|0",
                "position|INTEGER|1|0|0", "created_at|TEXT|1|<null>|0", "updated_at|TEXT|1|<null>|0",
                "review|TEXT|1|''|0", "reviewed_at|TEXT|0|<null>|0", "outline|TEXT|1|'[]'|0",
                "event_cards|TEXT|1|'[]'|0", "analysis_signature|TEXT|1|''|0", "analysis_updated_at|TEXT|0|<null>|0",
                "novel_id|TEXT|1|'novel-default'|0", "volume_id|TEXT|0|<null>|0", "ai_history|TEXT|1|'[]'|0"}));
  EXPECT_EQ(columns(db, "characters"),
            (std::vector<std::string>{"id|INTEGER|1|<null>|1", "name|TEXT|1|<null>|0", "traits|TEXT|1|'[]'|0",
                                      "relationships|TEXT|1|'[]'|0"}));
  EXPECT_EQ(columns(db, "writing_records"), (std::vector<std::string>{"id|TEXT|1|<null>|1", "date|TEXT|1|<null>|0",
                                                                      "words|INTEGER|1|0|0", "minutes|INTEGER|1|0|0"}));
  EXPECT_EQ(columns(db, "settings"), (std::vector<std::string>{"key|TEXT|1|<null>|1", "value|TEXT|1|''|0"}));
  EXPECT_EQ(columns(db, "novels"),
            (std::vector<std::string>{"id|TEXT|1|<null>|1", "name|TEXT|1|<null>|0", "folder_name|TEXT|1|<null>|0",
                                      "created_at|TEXT|1|<null>|0", "updated_at|TEXT|1|<null>|0",
                                      "project_type|TEXT|1|'novel'|0", "cover_image|TEXT|0|<null>|0"}));
  EXPECT_EQ(
      columns(db, "volumes"),
      (std::vector<std::string>{"id|TEXT|1|<null>|1", "novel_id|TEXT|1|<null>|0", "title|TEXT|1|<null>|0",
                                "position|INTEGER|1|0|0", "created_at|TEXT|1|<null>|0", "updated_at|TEXT|1|<null>|0"}));
  EXPECT_EQ(columns(db, "novel_creative_data"),
            (std::vector<std::string>{"novel_id|TEXT|1|<null>|1", "outline|TEXT|1|'[]'|0", "characters|TEXT|1|'[]'|0",
                                      "plot_cards|TEXT|1|'[]'|0", "updated_at|TEXT|1|<null>|0",
                                      "outline_text|TEXT|1|''|0", "mind_map_nodes|TEXT|1|'[]'|0"}));
  EXPECT_EQ(columns(db, "inspiration_cards"),
            (std::vector<std::string>{"id|TEXT|1|<null>|1", "title|TEXT|1|<null>|0", "content|TEXT|1|''|0",
                                      "created_at|TEXT|1|<null>|0", "updated_at|TEXT|1|<null>|0"}));

  // Indexes: name, column, descending flag, in key order.
  EXPECT_EQ(db.rows("SELECT name, desc FROM pragma_index_xinfo('idx_chapters_novel_position') WHERE key"),
            (std::vector<std::string>{"novel_id|0", "position|0"}));
  // The key filter drops the extra columns, such as the rowid, that SQLite stores in an index
  // besides the declared ones.
  EXPECT_EQ(db.rows("SELECT name, desc FROM pragma_index_xinfo('idx_volumes_novel_position') WHERE key"),
            (std::vector<std::string>{"novel_id|0", "position|0"}));
  // The 1 marks a descending key, so the index yields the latest updated_at first.
  EXPECT_EQ(db.rows("SELECT name, desc FROM pragma_index_xinfo('idx_inspiration_cards_updated_at') WHERE key"),
            (std::vector<std::string>{"updated_at|1"}));
  // The schema has neither foreign key clauses nor triggers, so deleting a novel does not remove
  // its chapters by itself. Code that deletes has to take care of dependent rows.
  EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%REFERENCES%' OR type = 'trigger'"), "0");

  // Seed rows of version 4, with the datetime('now') form of the times.
  EXPECT_EQ(db.rows("SELECT id, name, folder_name, project_type FROM novels"),
            (std::vector<std::string>{"novel-default|我的小说|我的小说|novel"}));
  // Matches times such as "2024-01-31 08:05:09", with a space and no zone or fraction. An ISO form
  // with T and Z would not match.
  const std::regex sql_now(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
  EXPECT_TRUE(std::regex_match(db.one("SELECT created_at FROM novels"), sql_now));
  EXPECT_TRUE(std::regex_match(db.one("SELECT updated_at FROM novels"), sql_now));
  EXPECT_EQ(db.rows("SELECT key, value FROM settings ORDER BY key"),
            (std::vector<std::string>{"aiModelMode|balanced", "currentNovelId|novel-default"}));
}

TEST(MigrationRunner, UpToDateDatabaseRunsNothing) {
  Db db;
  apply_migrations(db.get(), schema_migrations());
  db.exec("UPDATE novels SET name = 'kept'");
  // Whole rows are compared, including the install time and the execution time, so even rewriting
  // a row for a version that is already there would show.
  const auto before = db.rows("SELECT * FROM _tamsel_migrations");
  apply_migrations(db.get(), schema_migrations());
  EXPECT_EQ(db.rows("SELECT * FROM _tamsel_migrations"), before);
  EXPECT_EQ(db.one("SELECT name FROM novels"), "kept");
}

TEST(MigrationRunner, DatabaseAtVersionKGetsExactlyTheRest) {
  // The starting points lie on both sides of version 4, which creates the seed novel, and reach to
  // 11, where a single version is pending.
  for (std::size_t k : {1u, 3u, 4u, 6u, 11u}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    Db db;
    apply_migrations(db.get(), first(k));
    // Marks the rows of the first run, so that rows written by the second run can be told from
    // them without depending on the clock.
    db.exec("UPDATE _tamsel_migrations SET installed_on = 'earlier'");
    apply_migrations(db.get(), schema_migrations());

    auto rows = db.rows("SELECT version, installed_on = 'earlier' FROM _tamsel_migrations ORDER BY version");
    ASSERT_EQ(rows.size(), 12u);
    // The second column is 1 for a row that still bears the mark. With k = 4 the rows read "4|1"
    // and then "5|0", which shows that version 4 was not run again and version 5 was.
    for (std::size_t v = 1; v <= 12; ++v) EXPECT_EQ(rows[v - 1], std::to_string(v) + "|" + (v <= k ? "1" : "0"));
    // Later versions ran in ascending order.
    EXPECT_EQ(db.one("SELECT group_concat(version) FROM (SELECT version FROM _tamsel_migrations"
                     " WHERE installed_on != 'earlier' ORDER BY rowid)"),
              [&] {
                // Builds the expected list of new versions. For k = 6 it is "7,8,9,10,11,12", and
                // for k = 11 just "12", without a comma.
                std::string s;
                for (std::size_t v = k + 1; v <= 12; ++v) s += (s.empty() ? "" : ",") + std::to_string(v);
                return s;
              }());
  }
}

TEST(MigrationRunner, FailingScriptLeavesNoRowAndKeepsEarlierOnes) {
  Db db;
  // Versions 1 and 2 are committed by a call of their own, so the later failure must not touch
  // them.
  apply_migrations(db.get(), first(2));
  db.exec("ALTER TABLE chapters ADD COLUMN event_cards TEXT");  // version 3 adds it too

  EXPECT_THROW(apply_migrations(db.get(), schema_migrations()), MigrationError);
  EXPECT_EQ(db.rows("SELECT version FROM _tamsel_migrations ORDER BY version"), (std::vector<std::string>{"1", "2"}));
  // The statement of version 3 that ran before the failing one was rolled back.
  EXPECT_EQ(db.one("SELECT count(*) FROM pragma_table_info('chapters') WHERE name = 'outline'"), "0");
  // The novels table comes with version 4, so its absence shows that the runner stopped at the
  // failing version instead of going on to the next.
  EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master WHERE name = 'novels'"), "0");
}

TEST(MigrationRunner, PendingVersionsApplyAllOrNone) {
  Db db;
  // Here only version 1 is committed beforehand. Versions 2 and 3 are pending in the same call, so
  // the failure of 3 has to undo 2 as well, unlike in the test above, where 2 was already in
  // place.
  apply_migrations(db.get(), first(1));
  db.exec("ALTER TABLE chapters ADD COLUMN event_cards TEXT");  // version 3 adds it too

  EXPECT_THROW(apply_migrations(db.get(), schema_migrations()), MigrationError);
  EXPECT_EQ(db.rows("SELECT version FROM _tamsel_migrations ORDER BY version"), (std::vector<std::string>{"1"}));
  // Version 2, which applied before version 3 failed, went with it.
  EXPECT_EQ(db.one("SELECT count(*) FROM pragma_table_info('chapters') WHERE name = 'review'"), "0");
  // The next start, once the column is gone, applies them all.
  db.exec("ALTER TABLE chapters DROP COLUMN event_cards");
  // Succeeds only if the failed call left no transaction open on this connection and no
  // half-applied change, since versions 2 and 3 now add their columns again.
  apply_migrations(db.get(), schema_migrations());
  EXPECT_EQ(db.one("SELECT count(*) FROM _tamsel_migrations"), "12");
}

// The file's bytes, or nothing when it does not exist.
std::optional<std::string> file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An empty file gives an empty string, not nothing. The case with an empty log depends on that
  // difference.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes a library in `file`: migrated to `version`, then changed by
// `statements` as an older or hand-edited one might be.
void make_library(const std::filesystem::path& file, const std::string& journal, std::size_t version,
                  const std::string& statements, bool keep_log) {
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &made), SQLITE_OK);
  char* error = nullptr;
  // Set before the first table is written. WAL mode is stored in the file, so the connection that
  // opens it later uses a write-ahead log too.
  EXPECT_EQ(sqlite3_exec(made, ("PRAGMA journal_mode = " + journal).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Version 0 passes an empty list, so no schema script runs and the statements below create the
  // chapters table themselves.
  apply_migrations(made, first(version));
  EXPECT_EQ(sqlite3_exec(made, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  // Closing the last connection normally merges the log into the database and deletes it. With
  // this setting the log stays beside the file, as after a program that ended without a clean
  // close.
  if (keep_log) sqlite3_db_config(made, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(made);
}

// A library some of whose pending migrations cannot apply is refused at the
// start, and the file and its write-ahead log are byte for byte as before:
// with no log, with a log holding changes not yet merged, with an empty one,
// and for a library large enough that the pending versions' changes outgrow
// the page cache before the failing one.
TEST(MigrationRunner, ARefusedStartLeavesTheFileAndItsLogByteForByte) {
  // Chapters as a hand-made library has them, its review column already there: version 2 fails.
  const std::string hand_made =
      "CREATE TABLE chapters (id TEXT PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL DEFAULT '',"
      " summary TEXT NOT NULL DEFAULT '', position INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL,"
      " updated_at TEXT NOT NULL, review TEXT);"
      "INSERT INTO chapters (id, title, content, created_at, updated_at) VALUES ('c1', '第一章', '雨夜', 't', 't');";
  // At version 4: 4 MB of chapters that version 5 renumbers, and the column version 6 adds.
  const std::string large =
      "ALTER TABLE chapters ADD COLUMN volume_id TEXT;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
      " INSERT INTO chapters (id, title, content, position, created_at, updated_at)"
      " SELECT 'c' || i, '章', hex(randomblob(500)), 0, 't', 't' FROM n;";
  // The large library has 4000 chapters of 1000 hex digits, because 500 random bytes give two
  // digits each. All stand at position 0, so version 5 has to give every chapter but the first a
  // new position before version 6 fails on the column that is already there.
  struct Case {
    const char* name;
    const char* journal;
    std::size_t version;  // migrated to before
    const std::string& statements;
    bool keep_log;                // closed without merging its log
    const char* failing_version;  // as the refusal names it
  };
  // The third row binds its reference member to a temporary string. Brace initialization of an
  // aggregate keeps that string alive as long as the array, which would no longer hold if Case got
  // a constructor. The checkpoint in that row cuts the log to zero bytes but leaves the file in
  // place.
  const Case cases[] = {
      {"no log", "DELETE", 0, hand_made, false, "migration 2"},
      {"a log of changes not merged", "WAL", 0, hand_made, true, "migration 2"},
      {"an empty log", "WAL", 0, hand_made + "PRAGMA wal_checkpoint(TRUNCATE);", true, "migration 2"},
      {"a large library", "WAL", 4, large, true, "migration 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempHome home;
    const std::string key = "sqlite:tamsel.db";
    const std::filesystem::path file = database_path_for_key(key);
    const std::filesystem::path wal = file.string() + "-wal";
    // SQLite creates a missing database file but not its folders.
    std::filesystem::create_directories(file.parent_path());
    make_library(file, c.journal, c.version, c.statements, c.keep_log);
    // Both snapshots are taken after the library's connection has closed, so they show what a new
    // start finds on disk.
    const auto file_before = file_bytes(file);
    const auto wal_before = file_bytes(wal);
    ASSERT_TRUE(file_before);
    // Makes sure the setup produced the case it names: a log exists exactly when it was to be
    // kept. Otherwise comparing two missing logs would prove nothing.
    ASSERT_EQ(wal_before.has_value(), c.keep_log);

    try {
      // Reached in full only when the start wrongly succeeds. The connection is then closed before
      // the failure is recorded, and the checks below still run.
      sqlite3_close(open_and_migrate(key, schema_migrations()));
      ADD_FAILURE() << "the start was not refused";
    } catch (const std::exception& e) {
      // The message must name the version that failed, so a refusal for another reason, such as a
      // file that cannot be opened, does not pass.
      EXPECT_NE(std::string(e.what()).find(c.failing_version), std::string::npos) << e.what();
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of database content.
    EXPECT_TRUE(file_bytes(file) == file_before) << "tamsel.db changed";
    EXPECT_TRUE(file_bytes(wal) == wal_before) << "its write-ahead log changed";
    // SQLite would take a leftover rollback journal as a sign of an interrupted write and might
    // restore from it at the next open.
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
  }
}

TEST(MigrationRunner, RefusesDatabasesItCannotTrust) {
  struct Case {
    const char* name;
    const char* tamper;
  };
  // Each case changes the record of applied versions, not the schema. Version 13 is one past the
  // last known migration, so that number has to move up when a thirteenth is added.
  const Case cases[] = {
      {"newer version",
       "INSERT INTO _tamsel_migrations (version, description, success, checksum, "
       "execution_time) VALUES (13, 'from_a_later_release', 1, 'x', 0)"},
      {"changed script", "UPDATE _tamsel_migrations SET checksum = 'other' WHERE version = 2"},
      {"failed row", "UPDATE _tamsel_migrations SET success = 0 WHERE version = 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Db db;
    apply_migrations(db.get(), first(4));
    db.exec(c.tamper);
    EXPECT_THROW(apply_migrations(db.get(), schema_migrations()), MigrationError);
    // No further version ran.
    EXPECT_EQ(db.one("SELECT count(*) FROM _tamsel_migrations WHERE version BETWEEN 5 AND 12"), "0");
    // Looks at the schema as well as the record, so a script that ran without being recorded would
    // also be caught.
    EXPECT_EQ(db.one("SELECT count(*) FROM sqlite_master WHERE name = 'volumes'"), "0");
  }
}

TEST(MigrationRunner, OldDatabaseKeepsItsChaptersAndSettings) {
  Db db;
  // Version 3 is the last one before novels exist, so these chapters belong to no novel yet.
  apply_migrations(db.get(), first(3));
  db.exec(
      "INSERT INTO chapters (id, title, position, created_at, updated_at) VALUES "
      "('c1', 'one', 0, 't', 't'), ('c2', 'two', 1, 't', 't');"
      "INSERT INTO settings (key, value) VALUES ('currentChapterId', 'c2'), "
      "('currentNovelId', 'mine'), ('aiModelMode', 'pro');");
  apply_migrations(db.get(), schema_migrations());

  // Chapters from before version 4 fall to the seed novel, and volume_id stays NULL because they
  // were never put into a volume.
  EXPECT_EQ(db.rows("SELECT id, novel_id, volume_id FROM chapters ORDER BY id"),
            (std::vector<std::string>{"c1|novel-default|<null>", "c2|novel-default|<null>"}));
  // The user's own currentNovelId and aiModelMode win over the seeds "novel-default" and
  // "balanced" of a fresh database. The current chapter is copied to a key for the seed novel, and
  // the old key stays beside it.
  EXPECT_EQ(db.rows("SELECT key, value FROM settings ORDER BY key"),
            (std::vector<std::string>{"aiModelMode|pro", "currentChapterId|c2", "currentChapterId:novel-default|c2",
                                      "currentNovelId|mine"}));
  EXPECT_EQ(db.rows("SELECT project_type, cover_image FROM novels"), (std::vector<std::string>{"novel|<null>"}));
}

TEST(MigrationRunner, Version5RenumbersPositionsPerNovel) {
  Db db;
  // Stops just short of version 5, so the rows below are in place when it renumbers them.
  apply_migrations(db.get(), first(4));
  // Inserted in this order, so rowid breaks the tie between b and c.
  db.exec(
      "INSERT INTO chapters (id, title, position, created_at, updated_at, novel_id) VALUES "
      "('late', 't', 3, '2024-02-01', 'x', 'n1'),"
      "('b', 't', 3, '2024-01-01', 'x', 'n1'),"
      "('c', 't', 3, '2024-01-01', 'x', 'n1'),"
      "('last', 't', 7, '2023-01-01', 'x', 'n1'),"
      "('other1', 't', 5, '2024-01-01', 'x', 'n2'),"
      "('other0', 't', -2, '2024-01-01', 'x', 'n2')");
  apply_migrations(db.get(), schema_migrations());
  // Positions order first, then creation time, then the tie-break, and each novel counts from 0.
  // In n1 the three chapters at 3 become b 0, c 1 and late 2, by date. The chapter last, at 7,
  // becomes 3 although it is the oldest. In n2 the positions -2 and 5 close up to 0 and 1.
  EXPECT_EQ(db.rows("SELECT novel_id, id, position FROM chapters ORDER BY novel_id, position"),
            (std::vector<std::string>{"n1|b|0", "n1|c|1", "n1|late|2", "n1|last|3", "n2|other0|0", "n2|other1|1"}));
}

}  // namespace
}  // namespace tamsel
