// The page's messages through the bridge's routing: which window and page
// may call, the table of host operations, and the own commands beside them.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge_routing.h"
#include "database_setup.h"
#include "schema_migration.h"
#include "test_support.h"

namespace tamsel::platform {
namespace {

// Dialogs answer at once with `chosen_path`; what the system was asked to open is kept.
class FakeDesktop final : public Desktop {
 public:
  // The options are recorded before `done` runs, because `done` is called right here and may carry
  // on with the routing before this method returns.
  void show_save_dialog(const SaveDialogOptions& options, DialogDone done) override {
    saves.push_back(options);
    done(chosen_path);
  }
  void show_open_dialog(const OpenDialogOptions& options, DialogDone done) override {
    opens.push_back(options);
    done(chosen_path);
  }
  void open_with_system(const std::string& url, std::function<void(std::optional<std::string>)> done) override {
    opened_urls.push_back(url);
    done(std::nullopt);
  }
  void set_always_on_top(bool above) override { always_on_top = above; }

  // An empty value plays a cancelled dialog. Tests set it before the call, since the answer is
  // given within the call.
  std::optional<std::string> chosen_path;
  std::vector<SaveDialogOptions> saves;
  std::vector<OpenDialogOptions> opens;
  std::vector<std::string> opened_urls;
  // Empty until the window operation arrives, which keeps "not called" apart from "called with
  // false".
  std::optional<bool> always_on_top;
};

constexpr const char* kAppPage = "tamsel://app/index.html";

class BridgeRoutingTest : public ::testing::Test {
 protected:
  // Routes one message and waits for its one answer.
  Outcome send(const Json& message, std::string_view window = "main", std::string_view page = kAppPage,
               bool from_main_frame = true) {
    // The promise and the counter are shared with the callback, so they stay alive for as long as
    // the routing keeps it, even past the end of this function.
    auto done = std::make_shared<std::promise<Outcome>>();
    auto answer = done->get_future();
    auto answers = std::make_shared<std::atomic<int>>(0);
    // Just the first answer fulfils the promise. Setting it twice would throw inside the callback,
    // so a further answer is merely counted and shows up in the check below.
    route_bridge_message({window, page, from_main_frame}, message.dump(), targets_, [done, answers](Outcome outcome) {
      if (answers->fetch_add(1) == 0) done->set_value(std::move(outcome));
    });
    // This blocks until an answer comes, whichever thread gives it. A message that is never
    // answered hangs the test here instead of failing an expectation.
    Outcome outcome = answer.get();
    // A second answer would come from the routing itself, which has returned.
    EXPECT_EQ(answers->load(), 1) << message.dump();
    return outcome;
  }
  // Builds the usual message with both keys. Tests that need another page, a frame, or a message
  // without `args` go to `send` directly.
  Outcome call(const std::string& op, const Json& args = Json::object(), std::string_view window = "main") {
    return send(Json{{"op", op}, {"args", args}}, window);
  }

  // Members are built in the order of declaration and destroyed in reverse. The home folder comes
  // first so that it exists before the context and the database are set up, and `host_` and
  // `targets_` come after everything they are built from. Keep that order when adding a member.
  testing_support::TempHome home_;
  const AppContext context_ = build_app_context();
  FakeDesktop desktop_;
  // The service starts with a database that is already open and migrated, so tests may query it
  // without calling `plugin:sql|load` first.
  SqlService sql_{"sqlite:tamsel.db", schema_migrations(), open_and_migrate("sqlite:tamsel.db", schema_migrations())};
  CommandRuntime runtime_;
  HostServices host_{context_, desktop_, sql_, runtime_};
  const CommandServices command_services_{};
  BridgeTargets targets_{host_, own_commands(), command_services_, runtime_};
};

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tells a refusal by the grants from other failures, such as bad arguments, by the beginning of
// the text. `rfind` with position 0 looks at the start only, so it is a prefix test.
bool refused_as_not_granted(const Outcome& outcome) {
  return !outcome.ok && outcome.value.is_string() &&
         outcome.value.get<std::string>().rfind("不允许调用宿主操作：", 0) == 0;
}

TEST_F(BridgeRoutingTest, TheTableIsWhatThePageMayCall) {
  // The comparison covers the order as well as the names, so adding, removing or moving a host
  // operation means changing this list too.
  std::vector<std::string> names;
  for (const HostOperation& operation : host_operations()) names.emplace_back(operation.name);
  EXPECT_EQ(names, (std::vector<std::string>{"plugin:app|name", "plugin:app|version", "plugin:dialog|open",
                                             "plugin:dialog|save", "plugin:fs|write_file", "plugin:opener|open_url",
                                             "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select",
                                             "plugin:sql|close", "plugin:window|set_always_on_top"}));
  // The calls carry empty arguments, so several of them fail. What counts is that they do not fail
  // as ungranted: the name got past the table and the arguments were what was judged.
  for (const std::string& name : names) EXPECT_FALSE(refused_as_not_granted(call(name))) << name;
  // Operations of other shells and near misses.
  for (const char* refused :
       {"plugin:dialog|message", "plugin:dialog|ask", "plugin:dialog|confirm", "plugin:fs|read_file",
        "plugin:fs|remove", "plugin:shell|execute", "plugin:sql|load_extension", "plugin:menu|new", "plugin:fs|write",
        "plugin:fs|open", "plugin:window|close", "plugin:SQL|load", "plugin:sql|load ", "plugin:sql", "plugin:"})
    EXPECT_TRUE(refused_as_not_granted(call(refused))) << refused;
  // Without the "plugin:" prefix the name is looked up among the own commands, and so it gets
  // their "not found" answer instead of the refusal for host operations.
  EXPECT_EQ(call("sql|load").value, "Command sql|load not found");
}

TEST_F(BridgeRoutingTest, HostOperationsAreGrantedToTheWindowMainOnly) {
  // The window's name has to match exactly: another case, a trailing space or an empty name is not
  // `main`.
  for (const char* window : {"other", "", "Main", "main "}) {
    EXPECT_TRUE(refused_as_not_granted(call("plugin:app|name", Json::object(), window))) << window;
    EXPECT_TRUE(refused_as_not_granted(call("plugin:sql|load", Json{{"db", "sqlite:tamsel.db"}}, window)));
  }
  // Own commands are not among the grants.
  EXPECT_TRUE(call("get_storage_location", Json::object(), "other").ok);
}

TEST_F(BridgeRoutingTest, OnlyTheAppsOwnPageIsAnswered) {
  // The third address shares the app's scheme but not its host, so comparing the scheme alone
  // would let it through.
  for (const char* page : {"about:blank", "https://example.com/", "tamsel://other/", ""}) {
    const Outcome refused = send(Json{{"op", "plugin:app|name"}}, "main", page);
    EXPECT_EQ(refused.value, "只有塔姆塞自己的页面可以调用宿主") << page;
  }
  // A frame inside the app's page, for host operations and commands alike.
  for (const char* op : {"plugin:app|name", "get_storage_location"})
    EXPECT_EQ(send(Json{{"op", op}}, "main", kAppPage, false).value, "只有塔姆塞自己的页面可以调用宿主") << op;
  // The same operation from the app's own page and main frame succeeds, which shows that the
  // refusals above were due to the sender and not to the operation.
  EXPECT_EQ(call("plugin:app|name").value, "塔姆塞");
  EXPECT_EQ(call("plugin:app|version").value, context_.version_text);
}

// The kinds of argument, with values of the wrong kind for each (null only
// where the key is required).
enum class Kind { kText, kOptionalText, kInteger, kBoolean, kOptionalBoolean, kList, kAnyJson, kOptionalObject };

// Supplies the bad values that the table test puts in for one key at a time. Optional kinds list
// no null, so what null does there is left unchecked.
std::vector<Json> wrong_values(Kind kind) {
  switch (kind) {
    case Kind::kText: return {nullptr, 5, true, Json::object(), Json::array()};
    case Kind::kOptionalText: return {5, false, Json{{"a", 1}}};
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold. It parses as an
    // unsigned number, so a reader that merely asks for "an integer" would accept it and could
    // wrap it to a negative one. 2.5 must not be rounded, nor "12" converted.
    case Kind::kInteger: return {nullptr, "12", 2.5, Json::parse("9223372036854775808"), Json::object()};
    // Numbers are not taken for booleans: 1 here and 0 below have to be refused, not converted.
    case Kind::kBoolean: return {nullptr, "true", 1};
    case Kind::kOptionalBoolean: return {"true", 0};
    case Kind::kList: return {"x", Json{{"a", 1}}};
    // Any JSON value fits this kind, so there is nothing wrong to offer, and the key adds no cases
    // to the table test.
    case Kind::kAnyJson: return {};
    case Kind::kOptionalObject: return {"x", 5, Json::array()};
  }
  return {};
}

// These are the kinds whose key may not be left out. Lists count as optional, so for them just the
// wrong values are tried.
bool is_required(Kind kind) { return kind == Kind::kText || kind == Kind::kInteger || kind == Kind::kBoolean; }

// Every host operation and own command: the keys it reads, and arguments
// that are fine.
struct Entry {
  const char* op;
  std::vector<std::pair<const char*, Kind>> keys;
  // Arguments that the entry point can read. The bad cases are copies of this with one key
  // changed, so a mistake here would make them fail for the wrong reason.
  Json valid;
};

// `chosen_path` must already have been answered by the save dialog, or the row for
// `plugin:fs|write_file` would be refused for its path. The rows run in this order against one
// fixture, so later ones find the folders, files and database state that earlier ones left. A new
// operation or command needs a row here, or the coverage check at the end of the table test fails.
std::vector<Entry> every_entry_point(const std::string& chosen_path) {
  using K = Kind;
  return {
      {"plugin:app|name", {}, Json::object()},
      {"plugin:app|version", {}, Json::object()},
      {"plugin:dialog|save",
       {{"title", K::kOptionalText},
        {"defaultPath", K::kOptionalText},
        {"filters", K::kList},
        {"canCreateDirectories", K::kOptionalBoolean}},
       {{"title", "导出"}, {"filters", Json::parse(R"([{"name":"TXT","extensions":["txt"]}])")}}},
      {"plugin:dialog|open",
       {{"title", K::kOptionalText},
        {"defaultPath", K::kOptionalText},
        {"directory", K::kOptionalBoolean},
        {"canCreateDirectories", K::kOptionalBoolean},
        {"multiple", K::kOptionalBoolean}},
       {{"directory", true}}},
      {"plugin:fs|write_file",
       {{"path", K::kText}, {"contents", K::kText}},
       {{"path", chosen_path}, {"contents", "aGk="}}},
      {"plugin:opener|open_url", {{"url", K::kText}}, {{"url", "https://example.com/"}}},
      {"plugin:sql|load", {{"db", K::kText}}, {{"db", "sqlite:tamsel.db"}}},
      {"plugin:sql|execute",
       {{"db", K::kText}, {"query", K::kText}, {"values", K::kList}},
       {{"db", "sqlite:tamsel.db"}, {"query", "SELECT $1"}, {"values", {1}}}},
      {"plugin:sql|select",
       {{"db", K::kText},
        {"query", K::kText},
        {"values", K::kList},
        {"longTextsApart", K::kOptionalBoolean},
        {"then", K::kOptionalObject}},
       {{"db", "sqlite:tamsel.db"}, {"query", "SELECT $1 AS v"}, {"values", {1}}}},
      {"plugin:sql|close", {{"db", K::kOptionalText}}, {{"db", "sqlite:tamsel.db"}}},
      {"plugin:window|set_always_on_top", {{"value", K::kBoolean}}, {{"value", true}}},
      {"call_ai",
       {{"prompt", K::kText},
        {"provider", K::kText},
        {"baseUrl", K::kText},
        {"model", K::kText},
        {"requiresApiKey", K::kBoolean}},
       {{"prompt", "p"}, {"provider", "x"}, {"baseUrl", "u"}, {"model", "m"}, {"requiresApiKey", false}}},
      {"save_ai_api_key", {{"apiKey", K::kText}}, {{"apiKey", "k"}}},
      {"ai_api_key_status", {}, Json::object()},
      {"delete_ai_api_key", {}, Json::object()},
      {"cloud_api_request",
       {{"path", K::kText}, {"method", K::kText}, {"body", K::kAnyJson}},
       {{"path", "/api/x"}, {"method", "GET"}}},
      {"relocate_database", {{"destinationDirectory", K::kOptionalText}}, Json::object()},
      {"sync_chapter_file",
       {{"folderName", K::kText},
        {"novelName", K::kText},
        {"title", K::kText},
        {"content", K::kText},
        {"position", K::kInteger}},
       {{"folderName", "桥"}, {"novelName", "桥"}, {"title", "章"}, {"content", "正文"}, {"position", 0}}},
      {"sync_chapter_files",
       {{"folderName", K::kText}, {"novelName", K::kText}, {"chapters", K::kList}},
       {{"folderName", "桥"},
        {"novelName", "桥"},
        {"chapters", Json::parse(R"([{"title":"章","content":"正文","position":0}])")}}},
      {"ensure_novel_folder",
       {{"folderName", K::kText}, {"novelName", K::kText}},
       {{"folderName", "桥"}, {"novelName", "桥"}}},
      {"rename_novel_folder",
       {{"oldFolderName", K::kText}, {"newFolderName", K::kText}, {"novelName", K::kText}},
       {{"oldFolderName", "桥"}, {"newFolderName", "桥"}, {"novelName", "桥"}}},
      {"delete_chapter_file",
       {{"folderName", K::kText}, {"position", K::kInteger}},
       {{"folderName", "桥"}, {"position", 5}}},
      {"prune_chapter_files",
       {{"folderName", K::kText}, {"chapterCount", K::kInteger}},
       {{"folderName", "桥"}, {"chapterCount", 1}}},
      {"get_storage_location", {}, Json::object()},
      {"archive_novel_folder", {{"folderName", K::kText}}, {{"folderName", "无此小说"}}},
      {"keep_chapter_draft",
       {{"chapterId", K::kText},
        {"novelId", K::kText},
        {"content", K::kText},
        {"baseUpdatedAt", K::kText},
        {"stagedAt", K::kText}},
       {{"chapterId", "章"},
        {"novelId", "桥"},
        {"content", "正文"},
        {"baseUpdatedAt", ""},
        {"stagedAt", "2026-01-02T00:00:00.000Z"}}},
      {"chapter_drafts", {}, Json::object()},
      {"drop_chapter_draft",
       {{"chapterId", K::kText}, {"content", K::kText}},
       {{"chapterId", "章"}, {"content", "正文"}}},
  };
}

// The table the bridge is held to: for every entry point, each required key
// left out and each key given a value of the wrong kind is refused with a
// text (and answered once, by `send`); an extra key changes nothing.
TEST_F(BridgeRoutingTest, BadArgumentsToEveryEntryPointAreRefusedAndExtraKeysIgnored) {
  const std::string chosen = (home_.root() / "导出.txt").string();
  desktop_.chosen_path = chosen;
  ASSERT_TRUE(call("plugin:dialog|save").ok);  // so that writing `chosen` is allowed

  const std::vector<Entry> entries = every_entry_point(chosen);
  std::set<std::string> covered;
  for (const Entry& entry : entries) {
    covered.insert(entry.op);
    // For a text key this makes six cases: one without the key and five wrong values. `call_ai`,
    // with four text keys and one boolean, therefore gets 4 * 6 + 4 = 28 calls.
    for (const auto& [key, kind] : entry.keys) {
      std::vector<Json> cases;
      if (is_required(kind)) {
        Json without = entry.valid;
        without.erase(key);
        cases.push_back(without);
      }
      for (const Json& wrong : wrong_values(kind)) {
        // A single key differs from the valid arguments, so the refusal can be traced to that key.
        Json with_wrong = entry.valid;
        with_wrong[key] = wrong;
        cases.push_back(with_wrong);
      }
      for (const Json& args : cases) {
        const Outcome refused = call(entry.op, args);
        EXPECT_FALSE(refused.ok) << entry.op << " " << args.dump();
        // The error has to be a plain string, not an object or null. The dumped arguments in the
        // output name the failing case.
        EXPECT_TRUE(refused.value.is_string()) << entry.op << " " << args.dump() << " " << refused.value.dump();
      }
    }
    // One extra key is a plain word and the other is outside ASCII with a list as its value.
    // Neither is read by an entry point in the table.
    Json extra = entry.valid;
    extra["app"] = "extra";
    extra["额外"] = Json::array({1, 2});
    // The operation really runs twice, and the second run meets the state left by the first, yet
    // both answers must be equal. A row's valid arguments therefore have to be repeatable; closing
    // the same database twice, for instance, must answer alike.
    const Outcome plain = call(entry.op, entry.valid);
    const Outcome with_extra = call(entry.op, extra);
    EXPECT_EQ(with_extra.ok, plain.ok) << entry.op;
    EXPECT_EQ(with_extra.value, plain.value) << entry.op;
    // Converted to a string because `op` is a `const char*`, and `==` on two of those would
    // compare addresses.
    if (std::string(entry.op) == "plugin:sql|close") {
      ASSERT_TRUE(call("plugin:sql|load", entry.valid).ok);  // the rows after it need the database
    }
  }
  // The table above misses no entry point.
  for (const HostOperation& operation : host_operations()) EXPECT_TRUE(covered.count(std::string(operation.name)));
  // Together with the line above, this makes the test fail when a newly added operation or command
  // has no row in the table.
  for (const OwnCommand& command : own_commands()) EXPECT_TRUE(covered.count(std::string(command.name)));
  // Nothing that was refused reached the desktop.
  EXPECT_EQ(desktop_.saves.size(), 3u);
  // The plain call and the one with extra keys opened a dialog once each. The save dialog has one
  // more call because the path had to be granted before the loop.
  EXPECT_EQ(desktop_.opens.size(), 2u);
}

// A select carrying the own command that follows it: the command runs after
// the statement succeeded, with its arguments completed from the first row,
// and both answers come back in one reply; it never runs without that row.
TEST_F(BridgeRoutingTest, ASelectsFollowUpCommandRunsOnlyAfterTheStatementAndFromItsRow) {
  // Where the follow-up writes its files. Whether a folder exists below it is how this test knows
  // if a command ran.
  const std::filesystem::path chapters = home_.root() / "com.tamsel.writer.cn" / "小说";
  // `fromRow` names the columns whose values become arguments of the same name. `args` holds what
  // the page already knows, so the two together make up the five arguments the command requires.
  const Json sync = {{"op", "sync_chapter_file"},
                     {"args", {{"title", "序章"}, {"content", "开始"}}},
                     {"fromRow", {"folderName", "novelName", "position"}}};
  // Runs a query with a follow-up. The query reaches SQLite as written, without bound values, so
  // the cases below can put their row straight into the SQL.
  auto select = [&](const std::string& query, const Json& then) {
    return call("plugin:sql|select", Json{{"db", "sqlite:tamsel.db"},
                                          {"query", query},
                                          {"values", Json::array()},
                                          {"longTextsApart", true},
                                          {"then", then}});
  };

  // The constants give one row with the three columns that `sync` asks for, so no table has to be
  // filled first.
  const Outcome written = select("SELECT '桥' AS folderName, '桥' AS novelName, 2 AS position", sync);
  ASSERT_TRUE(written.ok) << written.value.dump();
  const Json both = written.answer();
  EXPECT_EQ(both["rows"], Json::parse(R"([{"folderName":"桥","novelName":"桥","position":2}])"));
  EXPECT_EQ(both["then"]["ok"], true) << both.dump();
  // Position 2 becomes "003": positions count from zero, while file names count from one and are
  // padded to three digits. The title turns into the heading and the text ends with a line break.
  EXPECT_EQ(file_text(chapters / "桥" / "章节" / "003-序章.md"), "# 序章\n\n开始\n");

  struct Case {
    const char* what;
    std::string query;
    // Only whether this is null gets looked at. Any other value means that the command ran and has
    // to report a failure with a text.
    Json then_answer;  // null: the command did not run
  };
  // Without a row, or with a null in a column it needs, the command is not started. The text 'x'
  // for `position` is a value, so the command is started and refuses it itself. The folder names
  // differ, so a stray folder points to its case.
  const std::vector<Case> cases = {
      {"no row", "SELECT '无行' AS folderName, '无行' AS novelName, 0 AS position WHERE 0", nullptr},
      {"a null column", "SELECT '空列' AS folderName, NULL AS novelName, 0 AS position", nullptr},
      {"a column of the wrong kind", "SELECT '错型' AS folderName, '错型' AS novelName, 'x' AS position",
       Json{{"ok", false}}},
  };
  for (const Case& c : cases) {
    const Outcome outcome = select(c.query, sync);
    // The select itself succeeded, so the whole answer is a success even when the follow-up
    // failed; that failure is reported under `then`.
    ASSERT_TRUE(outcome.ok) << c.what << " " << outcome.value.dump();
    const Json then = outcome.answer()["then"];
    if (c.then_answer.is_null())
      EXPECT_TRUE(then.is_null()) << c.what << " " << then.dump();
    else {
      EXPECT_EQ(then["ok"], false) << c.what;
      EXPECT_TRUE(then["error"].is_string()) << c.what << " " << then.dump();
    }
  }
  for (const char* folder : {"无行", "空列", "错型"})
    EXPECT_FALSE(std::filesystem::exists(chapters / folder)) << folder;

  // A failing statement answers its own error, and the command does not run.
  const Json fixed = {{"op", "ensure_novel_folder"}, {"args", {{"folderName", "败"}, {"novelName", "败"}}}};
  // `fixed` takes nothing from the row, so the failed statement is the one thing that can hold it
  // back.
  const Outcome failed = select("SELECT * FROM no_such_table", fixed);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.value.is_string());
  // This has to be checked before the next call, which creates the very same folder. That later
  // success also shows that `fixed` was a workable command all along.
  EXPECT_FALSE(std::filesystem::exists(chapters / "败"));
  // Without columns to take, the command runs as given.
  EXPECT_TRUE(select("SELECT 1 AS one", fixed).answer()["then"]["ok"] == true);
  EXPECT_TRUE(std::filesystem::exists(chapters / "败" / "章节"));

  // A follow-up that cannot be read is refused before the statement runs.
  const std::string insert = "INSERT INTO settings (key, value) VALUES ('跟随', 'v') RETURNING key";
  // In order: no `op`, an unknown command, a host operation in place of an own command, `args`
  // that is not an object, `fromRow` that is not a list, and a list with a number instead of a
  // column name.
  for (const Json& bad :
       {Json{{"args", Json::object()}}, Json{{"op", "no_such_command"}}, Json{{"op", "plugin:app|name"}},
        Json{{"op", "ensure_novel_folder"}, {"args", "x"}}, Json{{"op", "ensure_novel_folder"}, {"fromRow", "key"}},
        Json{{"op", "ensure_novel_folder"}, {"fromRow", {5}}}}) {
    // The query inserts a row and returns it, so running it would leave a trace even if the answer
    // were an error.
    const Outcome refused = select(insert, bad);
    EXPECT_FALSE(refused.ok) << bad.dump();
    EXPECT_TRUE(refused.value.is_string()) << bad.dump();
  }
  // The empty result proves that none of the refused messages got as far as the insert. This
  // select has no `then`, so its answer is the bare list of rows, without the object that holds
  // `rows` and `then`.
  const Outcome settings = call(
      "plugin:sql|select", Json{{"db", "sqlite:tamsel.db"}, {"query", "SELECT key FROM settings WHERE key = '跟随'"}});
  EXPECT_EQ(settings.answer(), Json::array());
}

// Characters of a UTF-8 text (each invalid byte counts as one).
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are skipped; others count as one. The
  // three bytes of "字", E5 AD 97, thus add 1 in total.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// A statement or a follow-up of a MiB: the refusal says why and repeats the
// input's ends at most, SQLite's own messages included.
TEST_F(BridgeRoutingTest, ErrorAnswersRepeatOnlyTheEndsOfAHugeInput) {
  // One MiB of single-byte characters. `wide` below repeats a three-byte character 262144 times,
  // 786432 bytes in all, so that shortening is also tried where a cut could fall inside a
  // character.
  const std::string huge(1u << 20, 'x');
  std::string wide;
  for (int i = 0; i < (1 << 18); ++i) wide += "字";
  const std::string db = "sqlite:tamsel.db";
  struct Case {
    const char* op;
    Json args;
    // Also serves as the label of the case when an expectation fails.
    const char* says;  // the beginning of the answer
  };
  // The rows make the input come back by different ways: as a column, a table, a word at a syntax
  // error, an unfinished string, a JSON path, the name of a follow-up command and the name of a
  // database. The first six messages come from SQLite, the last two from the program itself.
  const Case cases[] = {
      {"plugin:sql|select", {{"db", db}, {"query", "SELECT " + huge}}, "no such column: xxx"},
      {"plugin:sql|select", {{"db", db}, {"query", "SELECT " + wide}}, "no such column: 字字"},
      {"plugin:sql|execute", {{"db", db}, {"query", "INSERT INTO " + huge + " VALUES (1)"}}, "no such table: xxx"},
      {"plugin:sql|execute", {{"db", db}, {"query", "SELECT 1 x " + huge}}, "near \"xxx"},
      {"plugin:sql|select", {{"db", db}, {"query", "SELECT '" + huge}}, "unrecognized token: \"'xxx"},
      {"plugin:sql|select",
       {{"db", db}, {"query", "SELECT json_extract('{}', '" + huge + "')"}},
       "JSON path error near 'xxx"},
      {"plugin:sql|select", {{"db", db}, {"query", "SELECT 1"}, {"then", {{"op", huge}}}}, "调用 plugin:sql|select"},
      {"plugin:sql|load", {{"db", huge}}, "无法打开数据库 xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome answer = call(c.op, c.args);
    ASSERT_FALSE(answer.ok);
    const std::string message = answer.value.get<std::string>();
    // The limit is in characters, not bytes, so the answer for `wide` may take up to three times
    // as many bytes. The printed text is cut as well, or a failure would put a MiB into the log.
    EXPECT_LT(characters(message), 300u) << message.substr(0, 300);
    EXPECT_EQ(message.rfind(c.says, 0), 0u) << message.substr(0, 300);
  }
  // The end of what SQLite said stays: here why the statement failed.
  const Outcome near = call("plugin:sql|execute", {{"db", db}, {"query", "SELECT 1 x " + huge}});
  // Read with the case above that begins with `near "xxx`, this shows that the middle was dropped
  // and both ends were kept.
  EXPECT_TRUE(near.value.get<std::string>().ends_with("xxx\": syntax error")) << near.value;
}

TEST_F(BridgeRoutingTest, TheDialogsWriteAndOpenerReachTheDesktop) {
  const std::string chosen = (home_.root() / "导出.txt").string();
  desktop_.chosen_path = chosen;
  const Outcome saved =
      call("plugin:dialog|save", Json{{"title", "导出"},
                                      {"defaultPath", "雪.txt"},
                                      {"filters", Json::parse(R"([{"name":"TXT","extensions":["txt"]}])")}});
  // The page gets the path as a plain string, and the same call grants that path for the write
  // further down.
  EXPECT_EQ(saved.value, chosen);
  ASSERT_EQ(desktop_.saves.size(), 1u);
  EXPECT_EQ(desktop_.saves[0].filters.at(0).extensions, std::vector<std::string>{"txt"});
  // The message did not mention this option, so the value seen here is the default.
  EXPECT_TRUE(desktop_.saves[0].can_create_directories);

  // What the save dialog answered may be written, and only that.
  EXPECT_TRUE(call("plugin:fs|write_file", Json{{"path", chosen}, {"contents", "aGVsbG8="}}).ok);
  // The granted path is a prefix of this one, so a comparison by prefix would wrongly allow it.
  const Outcome other = call("plugin:fs|write_file", Json{{"path", chosen + ".x"}, {"contents", "aGVsbG8="}});
  EXPECT_FALSE(other.ok);

  // From here on the dialogs act as cancelled, which the page sees as null.
  desktop_.chosen_path.reset();
  EXPECT_EQ(call("plugin:dialog|open", Json{{"directory", true}}).value, nullptr);
  EXPECT_TRUE(call("plugin:opener|open_url", Json{{"url", "https://example.com/"}}).ok);
  EXPECT_FALSE(call("plugin:opener|open_url", Json{{"url", "file:///etc/passwd"}}).ok);
  // The `file:` address is missing from the list: it was refused before the desktop was asked, not
  // afterwards.
  EXPECT_EQ(desktop_.opened_urls, std::vector<std::string>{"https://example.com/"});
  EXPECT_TRUE(call("plugin:window|set_always_on_top", Json{{"value", true}}).ok);
  EXPECT_EQ(desktop_.always_on_top, true);
}

}  // namespace
}  // namespace tamsel::platform
