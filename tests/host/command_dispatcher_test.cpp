/*
 * Drives commands from a name and JSON arguments to the one Outcome that comes back through a
 * callback, first with the production table and then with a small table of test commands. Fixtures
 * own the runtime that does the work, while the credential store, environment and cloud request
 * are handed in as services. Tests about waiting hold one command open with a promise or a silent
 * socket, check that others answer meanwhile, and then release it so that its own answer can be
 * collected.
 */
#include "command_dispatcher.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "fake_credential_store.h"
#include "test_support.h"

namespace tamsel {
namespace {

Json parse(const char* text) { return Json::parse(text); }

// Dispatches and waits for the one answer. nullopt: the name was not handled.
std::optional<Outcome> dispatch(CommandTable table, CommandRuntime& runtime, const std::string& name, const Json& args,
                                bool raw = false, const CommandServices& services = CommandServices()) {
  // The callback shares ownership of the promise and the counter, so a second answer arriving
  // after this function has returned would still find them alive.
  auto done = std::make_shared<std::promise<Outcome>>();
  auto answer = done->get_future();
  auto answers = std::make_shared<std::atomic<int>>(0);
  const bool handled = command_dispatcher({name, args, raw}, table, services, runtime, [done, answers](Outcome o) {
    // A promise takes one value and throws on the next, so a repeated answer is counted here
    // rather than raising an exception on a worker thread.
    if (answers->fetch_add(1) == 0) done->set_value(std::move(o));
  });
  // This has to come before the wait: for an unhandled name no answer is on its way and get()
  // would block.
  if (!handled) return std::nullopt;
  // Waiting here also keeps the services alive while the command uses them, including the
  // temporary made for the default argument.
  Outcome outcome = answer.get();
  EXPECT_EQ(answers->load(), 1) << name;
  return outcome;
}

// The production table, in a temporary application folder.
class OwnCommandTest : public ::testing::Test {
 protected:
  std::optional<Outcome> call(const std::string& name, const Json& args, bool raw = false) {
    return dispatch(own_commands(), runtime_, name, args, raw);
  }
  // An unhandled name is recorded as a test failure and replaced by a failed Outcome, so callers
  // can look at the result without testing an optional first.
  Outcome answer(const std::string& name, const char* args) {
    auto outcome = call(name, parse(args));
    EXPECT_TRUE(outcome.has_value()) << name;
    return outcome.value_or(Outcome::failure_message("not handled"));
  }

  // Members are destroyed in reverse order, so the runtime goes away while the temporary home
  // still exists.
  testing_support::TempHome home_;
  CommandRuntime runtime_;
};

TEST_F(OwnCommandTest, TheCommandsAndHowTheyRun) {
  std::map<CommandRuns, std::set<std::string>> runs;
  // Grouping by kind and comparing whole sets means that a command added to one of these four
  // kinds, or moved between them, fails here until it is listed.
  for (const OwnCommand& command : own_commands()) runs[command.runs].insert(std::string(command.name));
  EXPECT_EQ(runs[CommandRuns::kTask], (std::set<std::string>{"cloud_api_request"}));
  EXPECT_EQ(runs[CommandRuns::kAiCall], (std::set<std::string>{"call_ai"}));
  EXPECT_EQ(runs[CommandRuns::kKeyCall],
            (std::set<std::string>{"save_ai_api_key", "ai_api_key_status", "delete_ai_api_key"}));
  EXPECT_EQ(runs[CommandRuns::kInCall],
            (std::set<std::string>{"relocate_database", "sync_chapter_file", "sync_chapter_files",
                                   "ensure_novel_folder", "rename_novel_folder", "delete_chapter_file",
                                   "prune_chapter_files", "get_storage_location", "archive_novel_folder",
                                   "keep_chapter_draft", "chapter_drafts", "drop_chapter_draft"}));
}

// Each command's required keys in the order it reads them, with a value of
// the right kind: with the first k given, the refusal names key k.
TEST_F(OwnCommandTest, RequiredArgumentsAreReadInTheTablesOrder) {
  struct Case {
    const char* command;
    std::vector<std::pair<const char*, Json>> keys;
  };
  const Case cases[] = {
      {"call_ai", {{"prompt", "p"}, {"provider", "x"}, {"baseUrl", "u"}, {"model", "m"}, {"requiresApiKey", true}}},
      {"save_ai_api_key", {{"apiKey", "k"}}},
      {"cloud_api_request", {{"path", "/x"}, {"method", "GET"}}},
      {"sync_chapter_file",
       {{"folderName", "f"}, {"novelName", "n"}, {"title", "t"}, {"content", "c"}, {"position", 0}}},
      {"ensure_novel_folder", {{"folderName", "f"}, {"novelName", "n"}}},
      {"rename_novel_folder", {{"oldFolderName", "a"}, {"newFolderName", "b"}, {"novelName", "n"}}},
      {"delete_chapter_file", {{"folderName", "f"}, {"position", 0}}},
      {"prune_chapter_files", {{"folderName", "f"}, {"chapterCount", 0}}},
      {"archive_novel_folder", {{"folderName", "f"}}},
      {"keep_chapter_draft",
       {{"chapterId", "c"}, {"novelId", "n"}, {"content", "t"}, {"baseUpdatedAt", "b"}, {"stagedAt", "s"}}},
      {"drop_chapter_draft", {{"chapterId", "c"}, {"content", "t"}}},
  };
  for (const auto& c : cases) {
    // Starts empty and gains one valid key per round, so each round has the keys before the
    // current one and lacks the current one.
    Json args = Json::object();
    for (const auto& [key, value] : c.keys) {
      SCOPED_TRACE(std::string(c.command) + " without " + key);
      // Later keys of the wrong kind are never looked at.
      Json with_wrong_later = args;
      // For delete_chapter_file the first round sends only `position`, as an array, and must be
      // refused over `folderName`. The second sends a good `folderName` and is refused over
      // `position`.
      for (const auto& [later, ignored] : c.keys)
        if (!with_wrong_later.contains(later) && std::string(later) != key) with_wrong_later[later] = Json::array();
      // Some required key is missing in every round, so placeholder values such as "/x" are read
      // as arguments but not acted on.
      const Outcome refused = answer(c.command, with_wrong_later.dump().c_str());
      EXPECT_EQ(refused.value, Json(std::string("invalid args `") + key + "` for command `" + c.command +
                                    "`: command " + c.command + " missing required key " + key));
      args[key] = value;
    }
  }
}

TEST_F(OwnCommandTest, RefusesBadArgumentsWithTheReadersText) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  // The number rows separate kind from range. 1e3 is a whole number but is written as floating
  // point, so its type is wrong. 9223372036854775808 is an integer one above the signed 64-bit
  // maximum, so its value is wrong. A required key given as null counts as present with the wrong
  // type, not as missing.
  const Case cases[] = {
      {"delete_chapter_file", R"({"folderName":"f","position":"12"})",
       "invalid args `position` for command `delete_chapter_file`: invalid type: string \"12\", expected i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":2.5})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid type: floating point `2.5`, expected "
       "i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":1e3})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid type: floating point `1000.0`, expected "
       "i64"},
      {"prune_chapter_files", R"({"folderName":"f","chapterCount":9223372036854775808})",
       "invalid args `chapterCount` for command `prune_chapter_files`: invalid value: integer `9223372036854775808`, "
       "expected i64"},
      {"ensure_novel_folder", R"({"folderName":null,"novelName":"n"})",
       "invalid args `folderName` for command `ensure_novel_folder`: invalid type: null, expected a string"},
      {"call_ai", R"({"prompt":"p","provider":"x","baseUrl":"u","model":"m","requiresApiKey":"true"})",
       "invalid args `requiresApiKey` for command `call_ai`: invalid type: string \"true\", expected a boolean"},
      {"cloud_api_request", R"({"method":"GET"})",
       "invalid args `path` for command `cloud_api_request`: command cloud_api_request missing required key path"},
      {"relocate_database", R"({"destinationDirectory":7})",
       "invalid args `destinationDirectory` for command `relocate_database`: invalid type: integer `7`, expected a "
       "string"},
      {"sync_chapter_files", R"({"folderName":"f","novelName":"n","chapters":5})",
       "invalid args `chapters` for command `sync_chapter_files`: invalid type: integer `5`, expected a sequence"},
      {"sync_chapter_files", R"({"folderName":"f","novelName":"n","chapters":["t"]})",
       "invalid args `chapters` for command `sync_chapter_files`: every chapter must be an object"},
      // Every chapter is read before any file is written.
      {"sync_chapter_files",
       R"({"folderName":"f","novelName":"n","chapters":[{"title":"a","content":"","position":0},{"title":"b","content":""}]})",
       "invalid args `position` for command `sync_chapter_files`: command sync_chapter_files missing required key "
       "position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Outcome refused = answer(c.command, c.args);
    EXPECT_FALSE(refused.ok);
    // Argument errors are plain strings, for cloud_api_request too.
    EXPECT_EQ(refused.value, Json(c.error));
  }
  // The last batch begins with a complete chapter, so a command that wrote while it was still
  // reading would have left this folder behind.
  EXPECT_FALSE(std::filesystem::exists(home_.root() / "com.tamsel.writer.cn" / "小说" / "f"))
      << "a refused batch writes nothing";
}

TEST_F(OwnCommandTest, ABatchOfChapterFilesAnswersTheChaptersThatFailed) {
  const auto chapters = home_.root() / "com.tamsel.writer.cn" / "小说" / "雪" / "章节";
  // A file is named by its position plus one, padded to three digits, and its title, so position 1
  // becomes 002. A directory already holding that name makes the write of this one chapter fail.
  std::filesystem::create_directories(chapters / "002-挡住.md");  // a folder where a file should go
  const Outcome synced = answer("sync_chapter_files", R"({"folderName":"雪","novelName":"雪","chapters":[
      {"title":"开端","content":"正文","position":0},{"title":"挡住","content":"","position":1}]})");
  // A batch that fails in part is still a success as a whole; the caller has to look in `failures`
  // to learn which chapters were not written.
  ASSERT_TRUE(synced.ok) << synced.value;
  ASSERT_EQ(synced.value["failures"].size(), 1u) << synced.value;
  EXPECT_EQ(synced.value["failures"][0]["index"], 1);
  EXPECT_TRUE(synced.value["failures"][0]["message"].is_string());
  EXPECT_TRUE(std::filesystem::is_regular_file(chapters / "001-开端.md"));
}

TEST_F(OwnCommandTest, ValidArgumentsReachTheBodies) {
  const Outcome folder = answer("ensure_novel_folder", R"({"folderName":"雪","novelName":"雪"})");
  ASSERT_TRUE(folder.ok) << folder.value;
  EXPECT_EQ(folder.value, (home_.root() / "com.tamsel.writer.cn" / "小说" / "雪").string());

  // An extra key such as `app` is ignored; the largest position is passed on.
  const Outcome chapter = answer(
      "sync_chapter_file",
      R"({"folderName":"雪","novelName":"雪","title":"开端","content":"正文","position":9223372036854775806,"app":1})");
  ASSERT_TRUE(chapter.ok) << chapter.value;
  // Position 9223372036854775806 plus one is the largest signed 64-bit value, so the number in the
  // name does not overflow. Three digits is a minimum width and longer numbers are not cut.
  EXPECT_EQ(chapter.value, folder.value.get<std::string>() + "/章节/9223372036854775807-开端.md");
  EXPECT_EQ(answer("delete_chapter_file", R"({"folderName":"雪","position":9223372036854775806})").value, nullptr);
  // The smallest signed 64-bit value gets through the reader as well; a count is not refused for
  // being negative.
  EXPECT_EQ(answer("prune_chapter_files", R"({"folderName":"雪","chapterCount":-9223372036854775808})").value, nullptr);

  const Outcome location = answer("get_storage_location", "{}");
  const std::string database = (home_.root() / "com.tamsel.writer.cn" / "tamsel.db").string();
  EXPECT_EQ(location.value.dump(), Json({{"path", database}, {"defaultPath", database}, {"isCustom", false}}).dump());
  // For this optional key, null means the same as leaving it out, unlike the required `folderName`
  // above, where null is refused.
  for (const char* args : {"{}", R"({"destinationDirectory":null})"}) {
    // No destination and the database already at home: nothing to move.
    EXPECT_EQ(answer("relocate_database", args).value, location.value) << args;
  }
  // A novel folder that does not exist gives an empty string here, not an error text.
  EXPECT_EQ(answer("archive_novel_folder", R"({"folderName":"无此小说"})").value, "");
}

TEST_F(OwnCommandTest, KeyAndCloudCommandsReachTheServicesTheShellGave) {
  testing_support::FakeCredentialStore store;
  std::vector<Json> cloud_calls;
  CommandServices services;
  services.credentials = &store;
  // Reports every variable as unset, so settings on the machine that runs the tests cannot change
  // the results.
  services.environment = [](const char*) { return std::optional<std::string>(); };
  services.cloud_request = [&cloud_calls](const std::string& path, const std::string& method, const Json& body) {
    cloud_calls.push_back(Json::array({path, method, body}));
    return Outcome::success(Json{{"status", 200}, {"body", nullptr}});
  };
  // The result is dereferenced unchecked, so the name must be in the table. As dispatch() waits
  // for the answer, the store and the list of calls outlive their use by the command.
  auto run = [&](const char* name, const Json& args) {
    return *dispatch(own_commands(), runtime_, name, args, false, services);
  };

  // The blanks around the key are trimmed before it is stored: " sk " is kept as "sk".
  EXPECT_TRUE(run("save_ai_api_key", {{"apiKey", " sk "}}).ok);
  EXPECT_EQ(store.secret("ai-api-key"), "sk");
  EXPECT_EQ(run("ai_api_key_status", Json::object()).value.dump(), R"({"configured":true,"source":"keychain"})");
  EXPECT_TRUE(run("delete_ai_api_key", Json::object()).ok);
  EXPECT_FALSE(store.secret("ai-api-key"));
  // The key is looked up for the call; the URL is checked before any connection.
  EXPECT_EQ(
      run("call_ai", {{"prompt", "p"}, {"provider", "x"}, {"baseUrl", "u"}, {"model", "m"}, {"requiresApiKey", true}})
          .value,
      "AI API 地址格式不正确。");
  run("cloud_api_request", {{"path", "/api/messages"}, {"method", "GET"}});
  run("cloud_api_request", {{"path", "/api/events/batch"}, {"method", "POST"}, {"body", {{"events", Json::array()}}}});
  // The first request had no `body` key and reaches the service with null; the second has its
  // object passed on unchanged.
  EXPECT_EQ(Json(cloud_calls).dump(), R"([["/api/messages","GET",null],["/api/events/batch","POST",{"events":[]}]])");
}

// A loopback provider that takes connections and never answers, as one
// stuck on a slow model. Closing it resets the connections it holds.
class SilentServer {
 public:
  SilentServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The port is left at zero, which lets the system pick a free one. getsockname() then reads
    // back the number for the URL, so it has to come after bind().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Nothing calls accept(): the system completes connections into the backlog by itself, so a
    // client can connect and send but gets no reply. The backlog of 64 leaves room for the eight
    // calls the stall test makes.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "cannot listen on the loopback interface";
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the socket as closed, so that the destructor does not close the same number again
    // after an explicit close().
    fd_ = -1;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions"; }

 private:
  int fd_;
  int port_ = 0;
};

// Like dispatch() but without waiting. The command may still be running when this returns, so the
// caller keeps the services, and what they point at, alive until the future has its answer.
std::future<Outcome> start(const std::string& name, const Json& args, const CommandServices& services,
                           CommandRuntime& runtime) {
  auto done = std::make_shared<std::promise<Outcome>>();
  auto answer = done->get_future();
  EXPECT_TRUE(command_dispatcher({name, args}, own_commands(), services, runtime,
                                 [done](Outcome o) { done->set_value(std::move(o)); }));
  return answer;
}

// More AI calls than the pool had threads once, all waiting on a provider
// that never answers: cloud requests, file writes and in-call commands
// are still answered at once, while every AI call is still open.
TEST_F(OwnCommandTest, StalledAiCallsHoldUpNoOtherCommand) {
  SilentServer provider;
  CommandServices services;
  services.environment = [](const char*) { return std::optional<std::string>(); };  // no proxy
  services.cloud_request = [](const std::string&, const std::string&, const Json&) {
    return Outcome::success(Json{{"status", 200}, {"body", "ok"}});
  };
  // Declared after the server and the services, so it is destroyed before them.
  CommandRuntime runtime;  // the shell's capacities
  std::vector<std::future<Outcome>> ai_calls;
  // No key is required, so the call needs no credential store and goes straight on to the
  // connection.
  const Json ai_args = {
      {"prompt", "续写"}, {"provider", "本地"}, {"baseUrl", provider.url()}, {"model", "m"}, {"requiresApiKey", false}};
  for (int i = 0; i < 8; ++i) ai_calls.push_back(start("call_ai", ai_args, services, runtime));

  auto cloud = start("cloud_api_request", {{"path", "/api/messages"}, {"method", "GET"}}, services, runtime);
  auto location = start("get_storage_location", Json::object(), services, runtime);
  std::promise<void> written;
  runtime.run_task([&written] { written.set_value(); });  // as a file write does

  // A generous bound only so that a fault fails instead of hanging.
  const auto bound = std::chrono::seconds(60);
  EXPECT_EQ(cloud.wait_for(bound), std::future_status::ready) << "a cloud request waited for AI calls";
  EXPECT_EQ(written.get_future().wait_for(bound), std::future_status::ready) << "a task waited for AI calls";
  EXPECT_EQ(location.wait_for(bound), std::future_status::ready);
  // A wait of zero just asks for the state. Still being open here proves that the answers above
  // came while the AI calls were stalled, not after they had ended.
  for (auto& call : ai_calls) EXPECT_EQ(call.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  // Once the provider goes away every AI call settles with a coded failure.
  provider.close();
  for (auto& call : ai_calls) {
    const Outcome outcome = call.get();
    EXPECT_FALSE(outcome.ok);
    // Stops the test if the failure is a plain string, as argument errors are, because looking up
    // "code" in a string would throw.
    ASSERT_TRUE(outcome.value.is_object()) << outcome.value;
    EXPECT_TRUE(outcome.value["code"].is_string()) << outcome.value;
    EXPECT_TRUE(outcome.value["message"].is_string()) << outcome.value;
  }
  // wait_for() above left the answer in the future, so it can still be taken here. The text
  // comparison also fixes the key order, with status before body.
  EXPECT_EQ(cloud.get().value.dump(), R"({"status":200,"body":"ok"})");
}

// A key command waiting on the credential store (an unlock prompt the
// writer has not answered) holds up neither the storage commands nor the
// next key command's place in line.
TEST_F(OwnCommandTest, AKeyCommandWaitingOnTheStoreHoldsUpNoStorageCommand) {
  testing_support::FakeCredentialStore store;
  std::promise<void> unlocked;
  // A shared future can be waited on by more than one read, and once it is set later reads pass
  // without stopping.
  std::shared_future<void> unlock = unlocked.get_future().share();
  store.during_read = [unlock](const std::string&) { unlock.wait(); };
  CommandServices services;
  services.credentials = &store;
  services.environment = [](const char*) { return std::optional<std::string>(); };
  // Started first, so it is the command that blocks in the store's read; the save below then
  // queues behind it.
  auto status = start("ai_api_key_status", Json::object(), services, runtime_);
  auto saved = start("save_ai_api_key", {{"apiKey", "sk"}}, services, runtime_);

  auto folder = start("ensure_novel_folder", {{"folderName", "雪"}, {"novelName", "雪"}}, services, runtime_);
  // A generous bound only so that a fault fails instead of hanging.
  EXPECT_EQ(folder.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "waited for the key store";
  EXPECT_EQ(saved.wait_for(std::chrono::seconds(0)), std::future_status::timeout);  // key commands keep their order

  // Has to come before the get() calls, which would otherwise wait for a read that cannot finish.
  unlocked.set_value();
  // The status says "none" although a save was already waiting when the store unlocked: it ran to
  // its end before the save began.
  EXPECT_EQ(status.get().value.dump(), R"({"configured":false,"source":"none"})");
  EXPECT_TRUE(saved.get().ok);
  EXPECT_TRUE(folder.get().ok);
}

TEST_F(OwnCommandTest, WithoutACredentialStoreKeyCommandsSaySoAndCloudRequestsFail) {
  const std::string unreachable = "无法访问系统凭据库：";
  // rfind() from position 0 tests for a prefix, so the detail that follows the fixed text is left
  // open.
  for (const char* name : {"ai_api_key_status", "delete_ai_api_key"})
    EXPECT_EQ(answer(name, "{}").value.get<std::string>().rfind(unreachable, 0), 0u) << name;
  EXPECT_EQ(answer("save_ai_api_key", R"({"apiKey":"sk"})").value.get<std::string>().rfind(unreachable, 0), 0u);
  const Outcome cloud = answer("cloud_api_request", R"({"path":"/api/x","method":"GET"})");
  EXPECT_FALSE(cloud.ok);
  // The cloud command fails with an object that has a code, where the key commands above fail with
  // a plain string.
  EXPECT_EQ(cloud.value["code"], "CLOUD_CLIENT_ERROR");
}

TEST_F(OwnCommandTest, UnknownNamesAreLeftToTheShell) {
  // Names are matched whole and by case, so a near miss or an empty name counts as unhandled and
  // does not produce a failed Outcome.
  for (const char* name : {"Call_ai", "call_aii", "GET_STORAGE_LOCATION", "", "plugin:sql|load"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(call(name, Json::object()).has_value());
  }
  EXPECT_EQ(command_not_found_message("nope"), "Command nope not found");
}

TEST_F(OwnCommandTest, RawBytesFailAtTheFirstKeyRead) {
  auto refused = call("archive_novel_folder", nullptr, true);
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  const std::string text = refused->value.get<std::string>();
  EXPECT_EQ(text.rfind("invalid args `folderName` for command `archive_novel_folder`: ", 0), 0u) << text;
  EXPECT_NE(text.find("raw bytes"), std::string::npos);
  // Commands that read no key still run.
  for (const char* name : {"get_storage_location", "ai_api_key_status", "delete_ai_api_key"}) {
    auto answer = call(name, nullptr, true);
    ASSERT_TRUE(answer.has_value());
    // Success is not asked for, because the two key commands fail in this fixture for want of a
    // credential store. What matters is that the failure is not about arguments.
    EXPECT_EQ(answer->value.dump().find("invalid args"), std::string::npos) << name << answer->value;
  }
}

// The dispatcher's own behaviour, on a table of test commands.
struct Recorded {
  // Guards `order` and `threads` while commands run. The tests read both without it, after waiting
  // for the answers.
  std::mutex mutex;
  std::vector<std::int64_t> order;
  std::set<std::thread::id> threads;
  std::promise<void> release;
  // Its initialiser takes the future from `release`, so it has to be declared after that promise.
  std::shared_future<void> released = release.get_future().share();
};
// The table holds plain functions, which cannot capture a fixture, so they reach the current
// test's records through this pointer. It is set for the length of one DispatcherTest.
Recorded* g_recorded = nullptr;

Outcome record(ArgumentReader& args, const CommandServices&) {
  const auto number = args.integer("n");
  std::lock_guard lock(g_recorded->mutex);
  g_recorded->order.push_back(number);
  // Kept as a set, so its size tells how many different threads ran the command.
  g_recorded->threads.insert(std::this_thread::get_id());
  return Outcome::success(number);
}

// Blocks for the path "/slow" until the test sets `release`; other paths are answered at once.
Outcome wait_for_release(ArgumentReader& args, const CommandServices&) {
  const auto path = args.text("path");
  if (path == "/slow") g_recorded->released.wait();
  return Outcome::success(path);
}

Outcome throw_from_body(ArgumentReader&, const CommandServices&) { throw std::runtime_error("boom"); }

constexpr OwnCommand kTestCommands[] = {
    {"record", CommandRuns::kInCall, record},
    {"wait", CommandRuns::kTask, wait_for_release},
    {"throws", CommandRuns::kInCall, throw_from_body},
};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() { g_recorded = &recorded_; }
  // The destructor body runs before the members are destroyed, so the pointer is already null
  // while runtime_ still exists. A test therefore has to collect the answers of its commands
  // before it ends.
  ~DispatcherTest() override { g_recorded = nullptr; }

  Recorded recorded_;
  CommandRuntime runtime_;
};

TEST_F(DispatcherTest, InCallCommandsRunInOrderOffTheCallingThread) {
  // Static, so the services outlive the commands posted below, which run after
  // command_dispatcher() has returned.
  static const CommandServices services;
  std::vector<std::future<void>> pending;
  for (int i = 0; i < 50; ++i) {
    auto done = std::make_shared<std::promise<void>>();
    pending.push_back(done->get_future());
    command_dispatcher({"record", Json{{"n", i}}}, kTestCommands, services, runtime_,
                       [done](Outcome) { done->set_value(); });
  }
  // All fifty are posted before the first wait, so commands can pile up in the queue and their
  // order is put to the test.
  for (auto& f : pending) f.wait();
  std::vector<std::int64_t> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(recorded_.order, expected);
  // One thread id for fifty commands is what keeps them in order, and the next check shows that
  // they were not simply run inside the call.
  EXPECT_EQ(recorded_.threads.size(), 1u);
  EXPECT_EQ(recorded_.threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(DispatcherTest, TasksDoNotWaitForOneAnother) {
  static const CommandServices services;
  auto slow_done = std::make_shared<std::promise<Outcome>>();
  auto slow = slow_done->get_future();
  command_dispatcher({"wait", Json{{"path", "/slow"}}}, kTestCommands, services, runtime_,
                     [slow_done](Outcome o) { slow_done->set_value(o); });
  // A second task answers while the first is still waiting.
  auto fast = dispatch(kTestCommands, runtime_, "wait", Json{{"path", "/fast"}});
  ASSERT_TRUE(fast.has_value());
  EXPECT_EQ(fast->value, "/fast");
  // Set after the fast answer is in, which proves that the slow task was still being held at that
  // moment. Without it the get() below would not return.
  recorded_.release.set_value();
  EXPECT_EQ(slow.get().value, "/slow");
}

// Up to its cap, each job has a thread at once: rounds of jobs that can
// only end together all end, also when the threads of an earlier round
// are idle again (then they are reused, not joined by new ones).
TEST(WorkQueueTest, JobsUpToTheCapRunSideBySide) {
  constexpr int kCap = 5;
  WorkQueue queue(kCap);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    // Counts the jobs that saw the whole round arrive, as opposed to those whose wait ran out.
    std::atomic<int> met{0};
    std::vector<std::future<void>> finished;
    for (int i = 0; i < kCap; ++i) {
      auto done = std::make_shared<std::promise<void>>();
      finished.push_back(done->get_future());
      queue.post([&, done] {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        // A generous bound only so that a fault fails instead of hanging.
        if (changed.wait_for(lock, std::chrono::seconds(60), [&] { return arrived == kCap; })) ++met;
        done->set_value();
      });
    }
    for (auto& f : finished) f.wait();
    EXPECT_EQ(met.load(), kCap);
  }
}

TEST_F(DispatcherTest, ABodyThatThrowsStillAnswersOnce) {
  auto answer = dispatch(kTestCommands, runtime_, "throws", Json::object());
  ASSERT_TRUE(answer.has_value());
  // The exception has to be caught on the worker, since one that leaves a thread ends the process.
  // Its text is put behind a fixed prefix and comes back as an ordinary failure, so the caller
  // still gets its answer.
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->value, "内部错误：boom");
}

}  // namespace
}  // namespace tamsel
