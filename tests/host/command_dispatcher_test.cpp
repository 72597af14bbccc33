#include "command_dispatcher.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tamsel {
namespace {

// Bodies that answer with the arguments they received, as one JSON array, so
// a test sees exactly what was read and in which order.
CommandBodies recording_bodies() {
  CommandBodies b;
  auto echo = [](auto... args) { return Outcome::success(Json::array({Json(args)...})); };
  b.call_ai = echo;
  b.save_ai_api_key = echo;
  b.ai_api_key_status = [] { return Outcome::success(Json{{"configured", false}, {"source", "none"}}); };
  b.delete_ai_api_key = [] { return Outcome::success(); };
  b.cloud_api_request = [](const std::string& path, const std::string& method, const Json& body) {
    return Outcome::success(Json::array({path, method, body}));
  };
  b.relocate_database = [](const AppHandle&, const std::optional<std::string>& dest) {
    return Outcome::success(Json::array({dest ? Json(*dest) : Json(nullptr)}));
  };
  b.sync_chapter_file = [echo](const AppHandle&, const std::string& f, const std::string& n,
                               const std::string& t, const std::string& c, std::int64_t p) {
    return echo(f, n, t, c, p);
  };
  b.ensure_novel_folder = [echo](const AppHandle&, const std::string& f, const std::string& n) {
    return echo(f, n);
  };
  b.rename_novel_folder = [echo](const AppHandle&, const std::string& o, const std::string& n,
                                 const std::string& m) { return echo(o, n, m); };
  b.delete_chapter_file = [echo](const AppHandle&, const std::string& f, std::int64_t p) { return echo(f, p); };
  b.prune_chapter_files = [echo](const AppHandle&, const std::string& f, std::int64_t c) { return echo(f, c); };
  b.get_storage_location = [](const AppHandle&) { return Outcome::success("location"); };
  b.archive_novel_folder = [echo](const AppHandle&, const std::string& f) { return echo(f); };
  return b;
}

struct Harness {
  CommandBodies bodies = recording_bodies();
  CommandRuntime runtime{2};

  // Dispatches and waits for the one answer. nullopt: the name was not handled.
  std::optional<Outcome> call(const std::string& name, const Json& args, bool raw = false) {
    auto answers = std::make_shared<std::vector<Outcome>>();
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    CommandCall c{name, args, raw};
    bool handled = command_dispatcher(c, bodies, runtime, [answers, done](Outcome o) {
      answers->push_back(std::move(o));
      done->set_value();
    });
    if (!handled) return std::nullopt;
    future.wait();
    return answers->front();
  }
};

Json parse(const char* text) { return Json::parse(text); }

TEST(CommandDispatcher, ReadsEachCommandsArgumentsInOrder) {
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  };
  const Case cases[] = {
      {"call_ai", R"({"prompt":"p","provider":"deepseek","baseUrl":"u","model":"m","requiresApiKey":true})",
       R"(["p","deepseek","u","m",true])"},
      {"save_ai_api_key", R"({"apiKey":" k "})", R"([" k "])"},
      {"ai_api_key_status", "{}", R"({"configured":false,"source":"none"})"},
      {"delete_ai_api_key", "{}", "null"},
      {"cloud_api_request", R"({"path":"/api/x","method":"GET"})", R"(["/api/x","GET",null])"},
      {"cloud_api_request", R"({"path":"/api/x","method":"PUT","body":{"a":[1]}})",
       R"(["/api/x","PUT",{"a":[1]}])"},
      {"relocate_database", "{}", "[null]"},
      {"relocate_database", R"({"destinationDirectory":null})", "[null]"},
      {"relocate_database", R"({"destinationDirectory":"/d"})", R"(["/d"])"},
      {"sync_chapter_file",
       R"({"folderName":"f","novelName":"n","title":"","content":"c","position":-1,"app":"ignored"})",
       R"(["f","n","","c",-1])"},
      {"ensure_novel_folder", R"({"folderName":"f","novelName":"n"})", R"(["f","n"])"},
      {"rename_novel_folder", R"({"oldFolderName":"a","newFolderName":"b","novelName":"n"})",
       R"(["a","b","n"])"},
      {"delete_chapter_file", R"({"folderName":"f","position":9223372036854775807})",
       R"(["f",9223372036854775807])"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":-9223372036854775808})",
       R"(["f",-9223372036854775808])"},
      {"get_storage_location", "{}", R"("location")"},
      {"archive_novel_folder", R"({"folderName":"f"})", R"(["f"])"},
  };
  Harness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    auto answer = h.call(c.command, parse(c.args));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok) << answer->value.dump();
    EXPECT_EQ(answer->value, parse(c.answer));
  }
}

TEST(CommandDispatcher, RefusesBadArgumentsAtTheFirstOneRead) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"sync_chapter_file", R"({"folderName":"f","novelName":"n","content":5,"position":"x"})",
       "invalid args `title` for command `sync_chapter_file`: command sync_chapter_file missing required key title"},
      {"delete_chapter_file", R"({"folderName":"f","position":"12"})",
       "invalid args `position` for command `delete_chapter_file`: invalid type: string \"12\", expected i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":2.5})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid type: floating point `2.5`, expected i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":1e3})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid type: floating point `1000.0`, expected i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":9223372036854775808})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid value: integer `9223372036854775808`, expected i64"},
      {"ensure_novel_folder", R"({"folderName":null,"novelName":"n"})",
       "invalid args `folderName` for command `ensure_novel_folder`: invalid type: null, expected a string"},
      {"call_ai", R"({"prompt":"p","provider":"x","baseUrl":"u","model":"m","requiresApiKey":"true"})",
       "invalid args `requiresApiKey` for command `call_ai`: invalid type: string \"true\", expected a boolean"},
      {"cloud_api_request", R"({"method":"GET"})",
       "invalid args `path` for command `cloud_api_request`: command cloud_api_request missing required key path"},
      {"relocate_database", R"({"destinationDirectory":7})",
       "invalid args `destinationDirectory` for command `relocate_database`: invalid type: integer `7`, expected a string"},
  };
  Harness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto answer = h.call(c.command, parse(c.args));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    // Argument errors are plain strings, for cloud_api_request too.
    EXPECT_EQ(answer->value, Json(c.error));
  }
}

TEST(CommandDispatcher, LeavesUnknownNamesToTheShell) {
  Harness h;
  for (const char* name : {"Call_ai", "call_aii", "GET_STORAGE_LOCATION", "", "plugin:sql|load"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(h.call(name, Json::object()).has_value());
  }
  EXPECT_EQ(command_not_found_message("nope"), "Command nope not found");
}

TEST(CommandDispatcher, RawBytesFailAtTheFirstKeyRead) {
  Harness h;
  auto refused = h.call("archive_novel_folder", nullptr, true);
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  EXPECT_NE(refused->value.get<std::string>().find("invalid args `folderName` for command `archive_novel_folder`"),
            std::string::npos);
  EXPECT_NE(refused->value.get<std::string>().find("raw bytes"), std::string::npos);
  // Commands that read no key still run.
  for (const char* name : {"get_storage_location", "ai_api_key_status", "delete_ai_api_key"}) {
    auto answer = h.call(name, nullptr, true);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok) << name;
  }
}

TEST(CommandDispatcher, InCallCommandsRunInOrderOffTheCallingThread) {
  Harness h;
  std::mutex m;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  h.bodies.archive_novel_folder = [&](const AppHandle&, const std::string& f) {
    std::lock_guard lock(m);
    order.push_back(std::stoi(f));
    threads.insert(std::this_thread::get_id());
    return Outcome::success();
  };
  std::vector<std::future<void>> pending;
  for (int i = 0; i < 50; ++i) {
    auto done = std::make_shared<std::promise<void>>();
    pending.push_back(done->get_future());
    command_dispatcher({"archive_novel_folder", Json{{"folderName", std::to_string(i)}}}, h.bodies, h.runtime,
                       [done](Outcome) { done->set_value(); });
  }
  for (auto& f : pending) f.wait();
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(CommandDispatcher, TasksDoNotWaitForOneAnother) {
  Harness h;
  std::promise<void> release;
  auto released = release.get_future().share();
  h.bodies.cloud_api_request = [released](const std::string& path, const std::string&, const Json&) {
    if (path == "/slow") released.wait();
    return Outcome::success(path);
  };
  auto slow_done = std::make_shared<std::promise<Outcome>>();
  auto slow = slow_done->get_future();
  command_dispatcher({"cloud_api_request", Json{{"path", "/slow"}, {"method", "GET"}}}, h.bodies, h.runtime,
                     [slow_done](Outcome o) { slow_done->set_value(o); });
  // A second task answers while the first is still waiting.
  auto fast = h.call("cloud_api_request", Json{{"path", "/fast"}, {"method", "GET"}});
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->value, "/fast");
  release.set_value();
  EXPECT_EQ(slow.get().value, "/slow");
}

TEST(CommandDispatcher, ABodyThatThrowsStillAnswers) {
  Harness h;
  h.bodies.get_storage_location = [](const AppHandle&) -> Outcome { throw std::runtime_error("boom"); };
  auto answer = h.call("get_storage_location", Json::object());
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
}

}  // namespace
}  // namespace tamsel
