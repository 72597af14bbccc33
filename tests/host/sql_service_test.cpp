// The page's SQL service on a real database in a temporary home.
#include "sql_service.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database_setup.h"
#include "schema_migration.h"
#include "test_support.h"

namespace tamsel {
namespace {

// Drives SqlService the way a page does, sending statements with a reply callback and checking the
// Outcome that comes back. Most tests use the SqlServiceTest fixture, whose helpers block until
// the reply arrives, so their statements run one after another. Tests about ordering and long
// reads send several statements first and collect the outcomes later through Pending or promises.
// chapter_content_in looks at the database file from outside the service, to tell what has reached
// the disk. Statements work while the key is loaded; after a close they fail until load is called
// again.
const std::string kKey = "sqlite:tamsel.db";

class SqlServiceTest : public ::testing::Test {
 protected:
  // home_ is not listed but is still built before sql_, because members are initialised in
  // declaration order. The database is opened and migrated before the service takes over the
  // connection.
  SqlServiceTest() : sql_(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations())) {}

  template <typename Call>
  Outcome wait(Call call) {
    // The promise lives on this stack frame and the reply holds a reference to it, so get() must
    // return before the function does. A call that never replied would hang here, and a second
    // reply would make set_value throw.
    std::promise<Outcome> answered;
    call([&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
    return answered.get_future().get();
  }
  Outcome load(const std::string& name) {
    return wait([&](SqlReply r) { sql_.load(name, std::move(r)); });
  }
  Outcome execute(const std::string& query, Json values = Json::array()) {
    return wait([&](SqlReply r) { sql_.execute(kKey, query, std::move(values), std::move(r)); });
  }
  Outcome select(const std::string& query, Json values = Json::array()) {
    return wait([&](SqlReply r) { sql_.select(kKey, query, std::move(values), std::move(r)); });
  }
  Outcome close(std::optional<std::string> name) {
    return wait([&](SqlReply r) { sql_.close(std::move(name), std::move(r)); });
  }
  Json rows(const std::string& query, Json values = Json::array()) {
    Outcome outcome = select(query, std::move(values));
    // A failed query is reported without stopping, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(outcome.ok) << outcome.value;
    return outcome.answer();
  }

  // Must stay above sql_: the home is then made first and removed last, after the service is gone.
  testing_support::TempHome home_;
  SqlService sql_;
};

TEST_F(SqlServiceTest, LoadAnswersOnlyTheLibraryKey) {
  Outcome loaded = load(kKey);
  ASSERT_TRUE(loaded.ok) << loaded.value;
  EXPECT_EQ(loaded.value, kKey);
  // Near misses of the right key: another file, a relative and an absolute path, and the file name
  // without its prefix. Keys are matched whole, not resolved to a path.
  for (const char* other : {"sqlite:other.db", "sqlite:../tamsel.db", "sqlite:/tmp/tamsel.db", "tamsel.db", ""}) {
    Outcome refused = load(other);
    EXPECT_FALSE(refused.ok) << other;
    // The key is checked on statements too, even though the library is open and the query is
    // harmless.
    EXPECT_FALSE(wait([&](SqlReply r) { sql_.execute(other, "SELECT 1", Json::array(), std::move(r)); }).ok);
  }
}

TEST_F(SqlServiceTest, NumberedParametersBindByNumberNotByFirstAppearance) {
  // SQLite treats $2 as a name and numbers names by first appearance, so $2 has index 1 here and
  // $1 has index 2. Binding the list by index would store "the value" as the key; binding by the
  // written number stores k1.
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ($2, $1)", {"the value", "k1"}).ok);
  EXPECT_EQ(rows("SELECT key, value FROM settings WHERE key = 'k1'"),
            Json::parse(R"([{"key":"k1","value":"the value"}])"));
  // One parameter used twice, and a value the statement does not use.
  EXPECT_EQ(rows("SELECT $1 || '-' || $1 AS twice, $3 AS third", {"a", "unused", 7}),
            Json::parse(R"([{"twice":"a-a","third":7}])"));
  // Only $n with n from 1 takes a value; a parameter past the values, and any other spelling, stays null.
  Json ten = Json::array();
  // Ten values make a two-digit number possible: $10 must give v10, not v1 followed by a zero.
  for (int n = 1; n <= 10; ++n) ten.push_back("v" + std::to_string(n));
  EXPECT_EQ(rows("SELECT $10 AS tenth, $11 AS past, :a AS colon, $01 AS zero, $0 AS nought", ten),
            Json::parse(R"([{"tenth":"v10","past":null,"colon":null,"zero":null,"nought":null}])"));
}

TEST_F(SqlServiceTest, AStatementOfManyLongValuesStoresEachWhole) {
  // A new work's chapters go in statements of hundreds of values and megabytes of text.
  constexpr int kRows = 300;
  std::string query = "INSERT INTO settings (key, value) VALUES ";
  Json values = Json::array();
  for (int row = 0; row < kRows; ++row) {
    if (row > 0) query += ", ";
    // Row 0 uses $1 and $2, and row 299 uses $599 and $600, in the order the values are pushed.
    query += "($" + std::to_string(2 * row + 1) + ", $" + std::to_string(2 * row + 2) + ")";
    values.push_back("many-" + std::to_string(row));
    // Length and letter vary with the row, so a value that was cut or landed in another row would
    // not match. The closing character takes three bytes, which catches a length counted in
    // characters.
    values.push_back(std::string(static_cast<std::size_t>(1000 + row), 'a' + row % 26) + "章");
  }
  ASSERT_TRUE(execute(query, values).ok);
  // Sorted by rowid to get the insertion order back; sorted by key, many-10 would come before
  // many-2.
  Json stored = rows("SELECT key, value FROM settings WHERE key LIKE 'many-%' ORDER BY rowid");
  // Stops the test on a wrong count, because the loop below indexes by row number.
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(kRows));
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(stored[row]["key"], values[2 * row]);
    EXPECT_EQ(stored[row]["value"], values[2 * row + 1]);
  }
}

TEST_F(SqlServiceTest, ValuesOfEveryKind) {
  // Booleans are bound as 1 and 0, and lists and objects as their compact JSON text. The last
  // number is one past 2^53 in size, so passing through a double would change it to
  // -9007199254740992.
  Json values = {"文本", 42, 2.5, true, false, nullptr, Json::array({1, 2}), Json{{"a", 1}}, -9007199254740993LL};
  Json got = rows(
      "SELECT $1 AS t, $2 AS i, $3 AS f, $4 AS yes, $5 AS no, $6 AS empty, $7 AS list, $8 AS obj,"
      " $9 AS big, typeof($2) AS ti, typeof($3) AS tf",
      values);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["t"], "文本");
  EXPECT_EQ(got[0]["i"], 42);
  EXPECT_EQ(got[0]["f"], 2.5);
  EXPECT_EQ(got[0]["yes"], 1);
  EXPECT_EQ(got[0]["no"], 0);
  EXPECT_TRUE(got[0]["empty"].is_null());
  EXPECT_EQ(got[0]["list"], "[1,2]");
  EXPECT_EQ(got[0]["obj"], R"({"a":1})");
  EXPECT_EQ(got[0]["big"], -9007199254740993LL);
  // The engine's own type is asked because the JSON comparison above treats 42 and 42.0 as equal.
  EXPECT_EQ(got[0]["ti"], "integer");
  EXPECT_EQ(got[0]["tf"], "real");
}

TEST_F(SqlServiceTest, RowsAreObjectsKeyedByColumnOrAliasInOrder) {
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('b', '2'), ('a', '1')").ok);
  EXPECT_EQ(rows("SELECT key AS name, value FROM settings WHERE key IN ('a', 'b') ORDER BY key"),
            Json::parse(R"([{"name":"a","value":"1"},{"name":"b","value":"2"}])"));
  // A query that matches nothing answers an empty list, not null.
  EXPECT_EQ(rows("SELECT * FROM settings WHERE key = 'none'"), Json::array());
}

TEST_F(SqlServiceTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
  Outcome inserted = execute("INSERT INTO characters (name, traits, relationships) VALUES ($1, '', '')", {"甲"});
  ASSERT_TRUE(inserted.ok) << inserted.value;
  EXPECT_EQ(inserted.value["rowsAffected"], 1);
  const auto id = inserted.value["lastInsertId"].get<std::int64_t>();
  EXPECT_GT(id, 0);
  ASSERT_TRUE(execute("INSERT INTO characters (name, traits, relationships) VALUES ('乙', '', '')").ok);
  // Without a WHERE it touches both characters inserted above, hence 2.
  Outcome updated = execute("UPDATE characters SET traits = 'x'");
  EXPECT_EQ(updated.value["rowsAffected"], 2);
  // SQLite's change counter keeps its value across statements that change no rows, so the service
  // cannot simply pass it on: here it would still say 2.
  Outcome begun = execute("BEGIN IMMEDIATE");
  EXPECT_EQ(begun.value["rowsAffected"], 0);  // not the previous statement's count
  EXPECT_TRUE(execute("ROLLBACK").ok);
  // Sent after the ROLLBACK, since SQLite refuses a checkpoint while its own connection has a
  // write transaction open. It also returns a row, which execute must accept.
  Outcome checkpoint = execute("PRAGMA wal_checkpoint(TRUNCATE)");
  EXPECT_TRUE(checkpoint.ok) << checkpoint.value;
}

TEST_F(SqlServiceTest, EngineErrorsComeBackAsTheirText) {
  Outcome bad = select("SELEC 1");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.value.get<std::string>().find("syntax error"), std::string::npos) << bad.value;
  Outcome missing = execute("INSERT INTO no_such_table VALUES (1)");
  EXPECT_NE(missing.value.get<std::string>().find("no such table"), std::string::npos) << missing.value;
  // Values that are not a list are an error, not taken as an empty list, even when the statement
  // has no parameters.
  EXPECT_FALSE(select("SELECT 1", "not a list").ok);
}

TEST_F(SqlServiceTest, AttachDetachAndExtensionsAreRefused) {
  // A path inside the temporary home, so the check below can tell whether a refused statement
  // still created the file.
  const std::string other = (home_.root() / "other.db").string();
  for (const std::string& query : {"ATTACH DATABASE '" + other + "' AS other", std::string("DETACH DATABASE main"),
                                   std::string("SELECT load_extension('/tmp/x.so')"), "VACUUM INTO '" + other + "'"}) {
    EXPECT_FALSE(execute(query).ok) << query;
  }
  EXPECT_FALSE(std::filesystem::exists(other));
}

// The chapter save the editor sends (an upsert answering the stored place).
constexpr const char* kChapterSave =
    "INSERT INTO chapters (id, novel_id, title, content, position, created_at, updated_at) "
    "VALUES ($1, 'novel-default', '章', $2, 0, 't', 't') "
    "ON CONFLICT(id) DO UPDATE SET content = $2, updated_at = 't' RETURNING position";

// Beyond ATTACH and extensions: the page cannot change what the database is.
// Each refused statement says why in Chinese, by execute and by select alike,
// and leaves the schema (temporary objects included), the migration record
// and the connection's settings as they were; a chapter save still works
// after it, and touches no other chapter.
TEST_F(SqlServiceTest, ThePageCannotChangeWhatTheDatabaseIs) {
  struct Refused {
    const char* query;
    const char* reason;  // part of the answer
  };
  const Refused refused[] = {
      {"CREATE TABLE t (x)", "结构"},
      {"CREATE TABLE IF NOT EXISTS chapters (x)", "结构"},
      {"CREATE TABLE copy AS SELECT * FROM chapters", "结构"},
      {"CREATE TEMP TABLE chapters (id, content)", "结构"},  // would stand in for the library's own
      {"CREATE INDEX i ON chapters (title)", "结构"},
      {"CREATE TEMP VIEW novels AS SELECT 1 AS id", "结构"},
      {"CREATE VIEW v AS SELECT 1", "结构"},
      {"CREATE TRIGGER wipe AFTER UPDATE ON chapters BEGIN DELETE FROM chapters WHERE id <> new.id; END", "结构"},
      {"CREATE TEMP TRIGGER wipe AFTER UPDATE ON main.chapters BEGIN DELETE FROM chapters WHERE id <> new.id; END",
       "结构"},
      {"DROP TABLE inspiration_cards", "结构"},
      {"DROP INDEX idx_chapters_novel_position", "结构"},
      {"ALTER TABLE chapters ADD COLUMN extra TEXT", "结构"},
      {"ALTER TABLE settings RENAME TO old_settings", "结构"},
      {"CREATE VIRTUAL TABLE t USING fts5(x)", "结构"},
      {"CREATE VIRTUAL TABLE r USING rtree(id, a, b)", "结构"},
      {"DELETE FROM _tamsel_migrations", "升级记录"},
      {"UPDATE _tamsel_migrations SET checksum = 'x' WHERE version = 1", "升级记录"},
      {"INSERT INTO _tamsel_migrations (version, description, success, checksum, execution_time) "
       "VALUES (13, 'later', 1, 'x', 0)",
       "升级记录"},
      {"DELETE FROM sqlite_sequence", "sqlite_sequence"},
      {"ANALYZE", "统计"},
      {"PRAGMA user_version = 7", "user_version"},
      {"PRAGMA query_only = 1", "query_only"},
      {"PRAGMA locking_mode = EXCLUSIVE", "locking_mode"},
      {"PRAGMA foreign_keys = ON", "foreign_keys"},
      {"PRAGMA recursive_triggers = 1", "recursive_triggers"},
      {"PRAGMA cache_size = 1", "cache_size"},
      {"PRAGMA busy_timeout = 0", "busy_timeout"},
      {"PRAGMA temp_store = MEMORY", "temp_store"},
      {"PRAGMA optimize", "optimize"},
      {"PRAGMA writable_schema = ON", "writable_schema"},
      {"PRAGMA writable_schema", "writable_schema"},
      {"PRAGMA main.writable_schema=1", "writable_schema"},
      {"PRAGMA journal_mode = DELETE", "journal_mode"},
      {"PRAGMA journal_mode=OFF", "journal_mode"},
      {"PRAGMA main.journal_mode = MEMORY", "journal_mode"},
      {"PRAGMA synchronous = OFF", "synchronous"},
      {"PRAGMA synchronous=0", "synchronous"},
  };
  const std::string what_it_is =
      "SELECT 'schema' AS part, group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '; ') AS state "
      "FROM (SELECT * FROM sqlite_master ORDER BY name) "
      "UNION ALL SELECT 'temp', count(*) FROM sqlite_temp_master "
      "UNION ALL SELECT 'migrations', group_concat(version || checksum) FROM _tamsel_migrations "
      "UNION ALL SELECT 'pragmas', " +
      [] {
        std::string values;
        for (const char* pragma : {"user_version", "query_only", "locking_mode", "foreign_keys", "recursive_triggers",
                                   "cache_size", "busy_timeout", "temp_store", "synchronous", "journal_mode"})
          values += std::string(values.empty() ? "" : " || ' ' || ") + "(SELECT * FROM pragma_" + pragma + ")";
        return values;
      }();
  // Gives sqlite_sequence a row, so the refused DELETE on it would have something to remove.
  ASSERT_TRUE(execute("INSERT INTO characters (name, traits, relationships) VALUES ('甲', '', '')").ok);
  // This chapter is the bystander: a trigger like the ones above would delete it at the next save.
  // The save goes through select because RETURNING answers a row.
  ASSERT_TRUE(select(kChapterSave, {"other", "另一章"}).ok);
  // Taken once, before the first refused statement, so a change left by an early one keeps showing
  // up in later rounds.
  const Json before = rows(what_it_is);
  ASSERT_EQ(before.size(), 4u);
  for (const auto& [query, reason] : refused) {
    for (const bool by_select : {false, true}) {
      SCOPED_TRACE(std::string(by_select ? "select " : "execute ") + query);
      const Outcome answer = by_select ? select(query) : execute(query);
      // Stops here if the statement got through, because the lines below read the value as an
      // error message.
      ASSERT_FALSE(answer.ok);
      const std::string message = answer.value.get<std::string>();
      // rfind with position 0 can match only at the start, so this checks the prefix of the
      // message.
      EXPECT_EQ(message.rfind("不允许页面执行这条 SQL：", 0), 0u) << message;
      EXPECT_NE(message.find(reason), std::string::npos) << message;
      EXPECT_EQ(rows(what_it_is), before);
      // The refused query doubles as the chapter's content, which makes each statement's save
      // distinguishable from the one before. Had the temporary chapters table been created, the
      // save would have gone there or failed.
      const Outcome saved = select(kChapterSave, {"saved", query});
      ASSERT_TRUE(saved.ok) << saved.value;
      Json chapters = Json::array();
      chapters.push_back(Json{{"id", "other"}, {"content", "另一章"}});
      chapters.push_back(Json{{"id", "saved"}, {"content", query}});
      EXPECT_EQ(rows("SELECT id, content FROM chapters ORDER BY id"), chapters);
    }
  }
}

// What the page itself sends, and reads of what the guard keeps, still run.
TEST_F(SqlServiceTest, ThePagesOwnStatementsStillRun) {
  const char* allowed[] = {
      "BEGIN IMMEDIATE",
      "INSERT INTO characters (name, traits, relationships) VALUES ('甲', '[]', '[]')",  // counted in sqlite_sequence
      "DELETE FROM characters",
      "SAVEPOINT part",
      "RELEASE part",
      "COMMIT",
      "UPDATE chapters SET position = moved.position FROM (SELECT json_extract(value, '$[0]') AS id, "
      "json_extract(value, '$[1]') AS position FROM json_each('[[\"c\", 1]]')) AS moved WHERE chapters.id = moved.id",
      "DELETE FROM settings WHERE key = 'none'",
      "PRAGMA wal_checkpoint(TRUNCATE)",
      "PRAGMA wal_checkpoint",
      "PRAGMA journal_mode",
      "PRAGMA synchronous",
      "PRAGMA user_version",
      "PRAGMA table_info(chapters)",
      "SELECT name FROM pragma_table_info('chapters')",
      "SELECT * FROM _tamsel_migrations",
      "SELECT * FROM sqlite_sequence",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 3) SELECT i FROM n",
  };
  for (const char* query : allowed) {
    const Outcome answer = execute(query);
    EXPECT_TRUE(answer.ok) << query << ": " << answer.value;
  }
  // The UPDATE in the list named chapter c before it existed and so changed no row; this save is
  // what creates it.
  EXPECT_TRUE(select(kChapterSave, {"c", "正文"}).ok);
  // The schema table itself is never written (SQLite's defensive mode).
  EXPECT_FALSE(execute("UPDATE sqlite_master SET sql = 'x' WHERE name = 'settings'").ok);
}

// Reopening the database after a close runs a migration the guard would refuse
// from the page: the migrations run before the guard is set.
TEST(SqlServiceReload, PendingMigrationsRunWhenTheKeyIsLoadedAgain) {
  testing_support::TempHome home;
  std::vector<SchemaMigration> all = schema_migrations();
  std::vector<SchemaMigration> older(all.begin(), all.end() - 1);  // the last one adds a column
  // The file is opened with the shorter list while the service holds the full one, so one
  // migration is pending and nothing has applied it yet.
  SqlService sql(kKey, all, open_and_migrate(kKey, older));
  auto call = [&](auto&& start) {
    std::promise<Outcome> answered;
    start([&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
    return answered.get_future().get();
  };
  const std::string count_column = "SELECT count(*) AS n FROM pragma_table_info('chapters') WHERE name = 'ai_history'";
  auto column_count = [&] {
    return call([&](SqlReply r) { sql.select(kKey, count_column, Json::array(), std::move(r)); }).answer();
  };
  // Shows the starting point: without it, the count of 1 at the end would not prove that the load
  // added the column.
  EXPECT_EQ(column_count(), Json::parse(R"([{"n":0}])"));
  ASSERT_TRUE(call([&](SqlReply r) { sql.close(kKey, std::move(r)); }).ok);
  // Loading after the close opens the file again and applies what the service's own list has
  // beyond the recorded migrations.
  const Outcome loaded = call([&](SqlReply r) { sql.load(kKey, std::move(r)); });
  ASSERT_TRUE(loaded.ok) << loaded.value;
  EXPECT_EQ(column_count(), Json::parse(R"([{"n":1}])"));
}

TEST_F(SqlServiceTest, OneCallIsOneStatement) {
  // The second statement names a missing table, yet the answer must be about the number of
  // statements. The whole text is therefore judged before the first part runs.
  const Outcome two =
      execute("INSERT INTO settings (key, value) VALUES ('first', '1'); INSERT INTO no_such_table VALUES (1)");
  EXPECT_EQ(two.value, "一次调用只能执行一条 SQL 语句");
  const Outcome both_fine = execute(
      "INSERT INTO settings (key, value) VALUES ('first', '1'); INSERT INTO settings (key, value) VALUES ('b', '2')");
  EXPECT_FALSE(both_fine.ok);
  // Looks for keys from both calls above, so neither the failing pair nor the valid pair may have
  // stored its first half.
  EXPECT_EQ(rows("SELECT key FROM settings WHERE key IN ('first', 'b')"), Json::array()) << "nothing was applied";
  // Blanks, comments and extra semicolons around one statement are fine.
  for (const char* one : {"SELECT 1;", "  ; SELECT 1 -- note", "SELECT 1; ;\n/* done */ ", "/* a */ SELECT 1"})
    EXPECT_EQ(rows(one).size(), 1u) << one;
  // Text with no statement in it is not an error; it answers an empty list of rows.
  EXPECT_EQ(rows("  -- nothing"), Json::array());
}

TEST(SqlServiceLimit, ARunawayStatementIsInterruptedAndLaterOnesRun) {
  testing_support::TempHome home;
  // A short limit, so the endless query below ends quickly.
  SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()),
                 std::chrono::milliseconds(200));
  auto run = [&](const std::string& query) {
    std::promise<Outcome> answered;
    sql.select(kKey, query, Json::array(), [&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
    return answered.get_future().get();
  };
  // The recursion has no stopping condition and count(*) needs its last row, so the statement
  // cannot finish by itself.
  const Outcome runaway = run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
  EXPECT_EQ(runaway.value, "SQL 语句运行时间过长，已被中止");
  // The interruption must end with the statement it was meant for; if it lingered, this query
  // would fail as well.
  const Outcome next = run("SELECT 1 AS one");
  ASSERT_TRUE(next.ok) << next.value;
  EXPECT_EQ(next.answer(), Json::parse(R"([{"one":1}])"));
}

// A chapter's text as another program opening `file` reads it; "<none>" without the row.
std::string chapter_content_in(const std::filesystem::path& file, const std::string& id) {
  // Both pointers start as null, so the cleanup below works after a failed open or prepare too:
  // SQLite ignores null in finalize and close.
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string content = "<none>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT content FROM chapters WHERE id = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    // The text belongs to the statement, so it is copied into the string before the statement is
    // finalized.
    if (sqlite3_step(stmt) == SQLITE_ROW) content = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // Finalized first, because sqlite3_close refuses to close a connection that still has
  // statements.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return content;
}

// A statement answered later: its outcome once it has come.
class Pending {
 public:
  SqlReply reply() {
    // The callback holds its own share of the state, so a reply may arrive on another thread even
    // after the Pending object is gone.
    return [state = state_](Outcome outcome) {
      std::lock_guard lock(state->mutex);
      state->outcome = std::move(outcome);
      state->done.notify_all();
    };
  }
  // Looks without waiting, so a test can assert that a statement is still running.
  bool answered() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome.has_value();
  }
  Outcome wait() const {
    std::unique_lock lock(state_->mutex);
    // The condition is checked before sleeping and after every wake-up, so a reply that came
    // earlier is not missed and a spurious wake-up does no harm.
    state_->done.wait(lock, [&] { return state_->outcome.has_value(); });
    // Returns a copy and leaves the outcome in place, so wait can be called again.
    return *state_->outcome;
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable done;
    std::optional<Outcome> outcome;
  };
  // Created per object, so each element of a vector of Pending has its own state, while a copy of
  // a Pending shares the original's.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// While statements that only read run long (sent by select or by execute),
// the writes and reads sent after them are answered, and the writes reach
// the file: the long ones answer last, at the time limit.
TEST(SqlServiceReads, ALongReadHoldsUpNoStatementSentAfterIt) {
  testing_support::TempHome home;
  // The limit has to leave time for the save, the read and the look at the file, yet it also sets
  // how long the test runs, since the two long queries end there.
  SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()), std::chrono::seconds(4));
  const std::string runaway = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
  Pending long_select, long_execute, saved, read_back;
  sql.select(kKey, runaway, Json::array(), long_select.reply());
  sql.execute(kKey, runaway, Json::array(), long_execute.reply());
  // Sent through select but still a write, because of its RETURNING clause. The service must go by
  // what the statement does and not by which method was called.
  sql.select(kKey, std::string(kChapterSave), {"c1", "雨夜"}, saved.reply());
  sql.select(kKey, "SELECT content FROM chapters WHERE id = 'c1'", Json::array(), read_back.reply());
  const Outcome save = saved.wait();
  ASSERT_TRUE(save.ok) << save.value;
  EXPECT_EQ(read_back.wait().answer(), Json::parse(R"([{"content":"雨夜"}])"));
  // Since neither long query has answered, the save and the read above cannot have waited for them
  // to end.
  EXPECT_FALSE(long_select.answered());
  EXPECT_FALSE(long_execute.answered());
  // In the file, for any other reader, while the long ones still run.
  EXPECT_EQ(chapter_content_in(database_path_for_key(kKey), "c1"), "雨夜");
  // Asked again after the file was read, which proves that the look from outside also happened
  // while the query was running.
  EXPECT_FALSE(long_select.answered());
  EXPECT_EQ(long_select.wait().value, "SQL 语句运行时间过长，已被中止");
  EXPECT_EQ(long_execute.wait().value, "SQL 语句运行时间过长，已被中止");
}

// The app quits while a page's read runs long: the read is stopped, and the
// write sent after it is still saved, so quitting does not wait for the limit.
TEST(SqlServiceReads, QuittingStopsALongReadButNotAWrite) {
  testing_support::TempHome home;
  const std::string runaway = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n";
  // Declared outside the lambda, so the outcomes can be read after the service is destroyed.
  Pending long_select, saved;
  // The lambda's scope stands for the app's life. The time is taken at the return, and the service
  // is destroyed just after it, so the clock covers the destructor.
  const auto quitting = [&] {
    // Two minutes is far above the 20 seconds accepted below, so a destructor that waited for the
    // limit would fail the test.
    SqlService sql(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()), std::chrono::minutes(2));
    sql.select(kKey, runaway, Json::array(), long_select.reply());
    sql.select(kKey, std::string(kChapterSave), {"last", "最后一句"}, saved.reply());
    return std::chrono::steady_clock::now();
  }();
  EXPECT_LT(std::chrono::steady_clock::now() - quitting, std::chrono::seconds(20));
  // A read stopped by quitting gets a reply as well, with the same message as one stopped by the
  // time limit.
  EXPECT_EQ(long_select.wait().value, "SQL 语句运行时间过长，已被中止");
  const Outcome save = saved.wait();
  EXPECT_TRUE(save.ok) << save.value;
  // The save is looked for through a new service on the same file, so an answer of success is not
  // enough: the row must have been stored.
  SqlService reopened(kKey, schema_migrations(), open_and_migrate(kKey, schema_migrations()));
  Pending read;
  reopened.select(kKey, "SELECT content FROM chapters WHERE id = 'last'", Json::array(), read.reply());
  EXPECT_EQ(read.wait().answer(), Json::parse(R"([{"content":"最后一句"}])"));
}

// Sent without waiting, each read sees the writes sent before it and none
// sent after it, as if every statement ran in its turn; inside a transaction
// a read sees the transaction's own writes; a read sent by execute answers
// the write connection's last inserted id.
TEST_F(SqlServiceTest, EachReadSeesTheWritesSentBeforeIt) {
  std::vector<Pending> counts(40);
  for (int i = 0; i < 40; ++i) {
    // Nothing is awaited here, so 40 writes and 40 reads are sent back to back. The reply captures
    // nothing and just reports a failure.
    sql_.execute(kKey, "INSERT INTO settings (key, value) VALUES ($1, 'v')", {"order-" + std::to_string(i)},
                 [](Outcome outcome) { EXPECT_TRUE(outcome.ok) << outcome.value; });
    sql_.select(kKey, "SELECT count(*) AS n FROM settings WHERE key LIKE 'order-%'", Json::array(), counts[i].reply());
  }
  // Read i must count exactly i + 1 rows. A smaller number means it missed a write sent before it,
  // and a larger one that it saw a write sent after it.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(counts[i].wait().answer(), Json::parse(R"([{"n":)" + std::to_string(i + 1) + "}]"));

  ASSERT_TRUE(execute("BEGIN IMMEDIATE").ok);
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('inside', '1')").ok);
  // The row is not committed yet, so a separate read connection would not see it. While a
  // transaction is open, reads have to use the connection that holds it.
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'inside'"), Json::parse(R"([{"value":"1"}])"));
  ASSERT_TRUE(execute("ROLLBACK").ok);
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'inside'"), Json::array());

  const Outcome inserted = execute("INSERT INTO characters (name, traits, relationships) VALUES ('甲', '', '')");
  // A plain read with nothing inserted of its own. It must report 0 rows affected, not the 1 of
  // the insert before it, and still repeat that insert's id.
  const Outcome read = execute("SELECT 1");
  EXPECT_EQ(read.value["rowsAffected"], 0);
  EXPECT_EQ(read.value["lastInsertId"], inserted.value["lastInsertId"]);
}

// Before the library moves, the page checkpoints and closes: with read
// connections open beside the write connection, the file alone then holds
// every committed change, as the copy that the move makes needs.
TEST_F(SqlServiceTest, ACheckpointAndCloseLeaveEverythingInTheFile) {
  ASSERT_TRUE(select(kChapterSave, {"moved", "搬家"}).ok);
  // Repeated reads bring the service's read connections into use before the checkpoint, which an
  // open reader could otherwise block.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rows("SELECT count(*) AS n FROM chapters"), Json::parse(R"([{"n":1}])"));
  EXPECT_EQ(rows("PRAGMA wal_checkpoint(TRUNCATE)").at(0)["busy"], 0);
  ASSERT_EQ(close(kKey).value, true);
  const std::filesystem::path file = database_path_for_key(kKey);
  const std::filesystem::path copy = home_.root() / "copy.db";
  // Copies the main file without its write-ahead log, so a change still waiting in the log would
  // be missing from the copy.
  std::filesystem::copy_file(file, copy);
  EXPECT_EQ(chapter_content_in(copy, "moved"), "搬家");
}

TEST_F(SqlServiceTest, ALongLogIsCopiedIntoTheFileAfterTheCommitIsAnswered) {
  const std::filesystem::path file = database_path_for_key(kKey);
  const auto file_size = [&] { return std::filesystem::file_size(file); };
  const std::uintmax_t before = file_size();
  // Far past SQLite's 1,000 pages of log, in one commit, as a new work's chapters come.
  const std::string text(8 * 1024 * 1024, 'x');
  // The explicit transaction makes the long text arrive in the log as one commit, and the
  // checkpoint can follow no earlier than that COMMIT.
  ASSERT_TRUE(execute("BEGIN IMMEDIATE").ok);
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('long', $1)", {text}).ok);
  ASSERT_TRUE(execute("COMMIT").ok);
  // The next statement runs after the checkpoint: the rows are in the file itself by then.
  EXPECT_EQ(rows("SELECT length(value) AS n FROM settings WHERE key = 'long'"), Json::parse(R"([{"n":8388608}])"));
  // The file must have grown by at least the 8,388,608 bytes of the text, which cannot be so while
  // its pages are still in the log.
  EXPECT_GE(file_size(), before + text.size());
  // A short commit leaves its pages in the log, as SQLite would.
  const std::uintmax_t after = file_size();
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('short', 'v')").ok);
  // Besides checking the row, this gives any work that follows the commit time to finish before
  // the size is read again.
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'short'"), Json::parse(R"([{"value":"v"}])"));
  EXPECT_EQ(file_size(), after);
}

TEST_F(SqlServiceTest, TheJournalIsWriteAhead) {
  // In this mode readers and a writer do not block each other, which is what lets saves finish
  // while a long read is running.
  EXPECT_EQ(rows("PRAGMA journal_mode"), Json::parse(R"([{"journal_mode":"wal"}])"));
}

TEST_F(SqlServiceTest, AfterCloseStatementsFailUntilLoadedAgain) {
  ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('kept', '1')").ok);
  // Closing a key that is not the library's is an error and leaves the library open, as the next
  // close shows by succeeding.
  EXPECT_FALSE(close("sqlite:other.db").ok);
  EXPECT_EQ(close(kKey).value, true);
  EXPECT_FALSE(select("SELECT 1").ok);
  ASSERT_TRUE(load(kKey).ok);
  // The row was committed before the close, so it must be there once the file is opened again.
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'kept'"), Json::parse(R"([{"value":"1"}])"));
  // Without a name, close shuts the open library just as naming it does.
  EXPECT_EQ(close(std::nullopt).value, true);
  EXPECT_FALSE(select("SELECT 1").ok);
}

TEST_F(SqlServiceTest, ATransactionLeftOpenIsRolledBackOnLoadOrPageReset) {
  // The first round leaves the transaction by loading the key again, the second by resetting the
  // page. Both start with BEGIN, which would fail if a transaction were still open.
  for (int way = 0; way < 2; ++way) {
    ASSERT_TRUE(execute("BEGIN IMMEDIATE").ok);
    ASSERT_TRUE(execute("INSERT INTO settings (key, value) VALUES ('left-open', '1')").ok);
    if (way == 0)
      ASSERT_TRUE(load(kKey).ok);
    else
      sql_.page_reset();
    // page_reset gives no reply to wait for, so this read also shows that the rollback takes its
    // turn before statements sent later.
    EXPECT_EQ(rows("SELECT * FROM settings WHERE key = 'left-open'"), Json::array()) << way;
    // and a new transaction can begin
    ASSERT_TRUE(execute("BEGIN IMMEDIATE").ok);
    ASSERT_TRUE(execute("COMMIT").ok);
  }
}

TEST_F(SqlServiceTest, StatementsRunInTheOrderTheyArrive) {
  std::vector<std::future<Outcome>> answers;
  // Sized up front and not resized, because the replies refer to its elements while statements are
  // still running.
  std::vector<std::promise<Outcome>> promises(50);
  for (int i = 0; i < 50; ++i) {
    answers.push_back(promises[i].get_future());
    // Every statement replaces the same key, so the final value tells which one ran last.
    sql_.execute(kKey, "INSERT OR REPLACE INTO settings (key, value) VALUES ('order', $1)", Json::array({i}),
                 [&promises, i](Outcome o) { promises[i].set_value(std::move(o)); });
  }
  // Waits for all 50 replies, so none can touch the promises after the test ends. The stored value
  // then reads "49": the number was bound as an integer and the column returns it as text.
  for (auto& answer : answers) EXPECT_TRUE(answer.get().ok);
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'order'"), Json::parse(R"([{"value":"49"}])"));
}

}  // namespace
}  // namespace tamsel
