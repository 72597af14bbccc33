// The page's messages through the bridge's routing: which window and page
// may call, the table of host operations, and the own commands beside them.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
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

  std::optional<std::string> chosen_path;
  std::vector<SaveDialogOptions> saves;
  std::vector<OpenDialogOptions> opens;
  std::vector<std::string> opened_urls;
  std::optional<bool> always_on_top;
};

constexpr const char* kAppPage = "tamsel://app/index.html";

class BridgeRoutingTest : public ::testing::Test {
 protected:
  // Routes one message and waits for its one answer.
  Outcome send(const Json& message, std::string_view window = "main", std::string_view page = kAppPage,
               bool from_main_frame = true) {
    auto done = std::make_shared<std::promise<Outcome>>();
    auto answer = done->get_future();
    auto answers = std::make_shared<std::atomic<int>>(0);
    route_bridge_message({window, page, from_main_frame}, message.dump(), targets_, [done, answers](Outcome outcome) {
      if (answers->fetch_add(1) == 0) done->set_value(std::move(outcome));
    });
    Outcome outcome = answer.get();
    // A second answer would come from the routing itself, which has returned.
    EXPECT_EQ(answers->load(), 1) << message.dump();
    return outcome;
  }
  Outcome call(const std::string& op, const Json& args = Json::object(), std::string_view window = "main") {
    return send(Json{{"op", op}, {"args", args}}, window);
  }

  testing_support::TempHome home_;
  const AppContext context_ = build_app_context();
  FakeDesktop desktop_;
  SqlService sql_{"sqlite:tamsel.db", schema_migrations(), open_and_migrate("sqlite:tamsel.db", schema_migrations())};
  CommandRuntime runtime_{2};
  HostServices host_{context_, desktop_, sql_, runtime_};
  const CommandServices command_services_{};
  BridgeTargets targets_{host_, own_commands(), command_services_, runtime_};
};

bool refused_as_not_granted(const Outcome& outcome) {
  return !outcome.ok && outcome.value.is_string() &&
         outcome.value.get<std::string>().rfind("不允许调用宿主操作：", 0) == 0;
}

TEST_F(BridgeRoutingTest, TheTableIsWhatThePageMayCall) {
  std::vector<std::string> names;
  for (const HostOperation& operation : host_operations()) names.emplace_back(operation.name);
  EXPECT_EQ(names, (std::vector<std::string>{"plugin:app|name", "plugin:app|version", "plugin:dialog|open",
                                             "plugin:dialog|save", "plugin:fs|write_file", "plugin:opener|open_url",
                                             "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select",
                                             "plugin:sql|close", "plugin:window|set_always_on_top"}));
  for (const std::string& name : names) EXPECT_FALSE(refused_as_not_granted(call(name))) << name;
  // Operations of other shells and near misses.
  for (const char* refused : {"plugin:dialog|message", "plugin:dialog|ask", "plugin:dialog|confirm",
                              "plugin:fs|read_file", "plugin:fs|remove", "plugin:shell|execute",
                              "plugin:sql|load_extension", "plugin:menu|new", "plugin:fs|write", "plugin:fs|open",
                              "plugin:window|close", "plugin:SQL|load", "plugin:sql|load ", "plugin:sql",
                              "plugin:"})
    EXPECT_TRUE(refused_as_not_granted(call(refused))) << refused;
  EXPECT_EQ(call("sql|load").value, "Command sql|load not found");
}

TEST_F(BridgeRoutingTest, HostOperationsAreGrantedToTheWindowMainOnly) {
  for (const char* window : {"other", "", "Main", "main "}) {
    EXPECT_TRUE(refused_as_not_granted(call("plugin:app|name", Json::object(), window))) << window;
    EXPECT_TRUE(refused_as_not_granted(call("plugin:sql|load", Json{{"db", "sqlite:tamsel.db"}}, window)));
  }
  // Own commands are not among the grants.
  EXPECT_TRUE(call("get_storage_location", Json::object(), "other").ok);
}

TEST_F(BridgeRoutingTest, OnlyTheAppsOwnPageIsAnswered) {
  for (const char* page : {"about:blank", "https://example.com/", "tamsel://other/", ""}) {
    const Outcome refused = send(Json{{"op", "plugin:app|name"}}, "main", page);
    EXPECT_EQ(refused.value, "只有塔姆塞自己的页面可以调用宿主") << page;
  }
  // A frame inside the app's page, for host operations and commands alike.
  for (const char* op : {"plugin:app|name", "get_storage_location"})
    EXPECT_EQ(send(Json{{"op", op}}, "main", kAppPage, false).value, "只有塔姆塞自己的页面可以调用宿主") << op;
  EXPECT_EQ(call("plugin:app|name").value, "塔姆塞");
  EXPECT_EQ(call("plugin:app|version").value, context_.version_text);
}

TEST_F(BridgeRoutingTest, TheDialogsWriteAndOpenerReachTheDesktop) {
  const std::string chosen = (home_.root() / "导出.txt").string();
  desktop_.chosen_path = chosen;
  const Outcome saved = call("plugin:dialog|save", Json{{"title", "导出"},
                                                         {"defaultPath", "雪.txt"},
                                                         {"filters", Json::parse(R"([{"name":"TXT","extensions":["txt"]}])")}});
  EXPECT_EQ(saved.value, chosen);
  ASSERT_EQ(desktop_.saves.size(), 1u);
  EXPECT_EQ(desktop_.saves[0].filters.at(0).extensions, std::vector<std::string>{"txt"});
  EXPECT_TRUE(desktop_.saves[0].can_create_directories);

  // What the save dialog answered may be written, and only that.
  EXPECT_TRUE(call("plugin:fs|write_file", Json{{"path", chosen}, {"contents", "aGVsbG8="}}).ok);
  const Outcome other = call("plugin:fs|write_file", Json{{"path", chosen + ".x"}, {"contents", "aGVsbG8="}});
  EXPECT_FALSE(other.ok);

  desktop_.chosen_path.reset();
  EXPECT_EQ(call("plugin:dialog|open", Json{{"directory", true}}).value, nullptr);
  EXPECT_TRUE(call("plugin:opener|open_url", Json{{"url", "https://example.com/"}}).ok);
  EXPECT_FALSE(call("plugin:opener|open_url", Json{{"url", "file:///etc/passwd"}}).ok);
  EXPECT_EQ(desktop_.opened_urls, std::vector<std::string>{"https://example.com/"});
  EXPECT_TRUE(call("plugin:window|set_always_on_top", Json{{"value", true}}).ok);
  EXPECT_EQ(desktop_.always_on_top, true);
}

}  // namespace
}  // namespace tamsel::platform
