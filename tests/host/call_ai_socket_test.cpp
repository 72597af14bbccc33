// call_ai against the loopback AI provider: every row of the failure table,
// and the exact bytes and headers that leave the host.
#include <gtest/gtest.h>

#include "ai/call_ai.h"
#include "loopback_service.h"

namespace tamsel::ai {
namespace {

using testing_support::LoopbackService;

class AiOverLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new LoopbackService("ai"); }
  static void TearDownTestSuite() { delete service_; }
  void SetUp() override { service_->control("POST", "/control/reset"); }

  LoopbackService& service() { return *service_; }

  std::string scenario_url(const std::string& name) {
    return "http://127.0.0.1:" + std::to_string(service_->info()["port"].get<int>()) + "/scenario/" + name +
           "/v1/chat/completions";
  }

  Outcome call(const std::string& url, bool requires_key = false, const std::string& prompt = "写一句开头",
               const std::string& model = "test-model", const std::string& provider = "custom") {
    AiCallSetup setup;
    setup.resolve_key = [this] { return key; };
    setup.client = ai_client_settings();
    setup.client.total_timeout = std::chrono::milliseconds(1500);
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    return call_ai_command(setup, prompt, provider, url, model, requires_key);
  }

  KeyLookup key{"sk-test-key", std::nullopt};

 private:
  static LoopbackService* service_;
};

LoopbackService* AiOverLoopback::service_ = nullptr;

TEST_F(AiOverLoopback, FailureTable) {
  const std::string decode = "无法解析 AI 服务回复：";
  const std::string connect = "无法连接 AI 服务（custom）：";
  const std::string empty = "AI 服务暂时没有返回内容";
  struct Row {
    std::string scenario;
    bool ok;
    std::string text;  // the answer, or the message (a prefix where it ends in "：")
  };
  const std::vector<Row> rows = {
      {"ok", true, ""},
      {"two-choices", true, ""},
      {"error-with-choices", true, ""},
      {"trailing-whitespace", true, ""},
      {"empty-choices", false, empty},
      {"null-choices", false, empty},
      {"no-choices", false, empty},
      {"blank-content", false, empty},
      {"null-content", false, decode},
      {"later-null-content", false, decode},
      {"missing-message", false, decode},
      {"error-string", false, decode},
      {"duplicate-keys", false, decode},
      {"duplicate-choices", false, decode},
      {"trailing-junk", false, decode},
      {"html-502", false, decode},
      {"short-body", false, decode},
      {"close-after-headers", false, decode},
      {"error-401", false, "Incorrect API key provided: sk-te****key."},
      {"error-empty-message", false, ""},
      {"not-found", false, "AI 请求失败（404 Not Found）"},
      {"status-599", false, "AI 请求失败（599 <unknown status code>）"},
      {"close-before-headers", false, connect},
      {"stall", false, connect},
  };
  std::string canned;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scenario);
    Outcome outcome = call(scenario_url(row.scenario));
    ASSERT_EQ(outcome.ok, row.ok) << outcome.value;
    ASSERT_TRUE(outcome.value.is_string());
    const std::string text = outcome.value.get<std::string>();
    if (row.ok) {
      if (canned.empty()) canned = text;
      EXPECT_EQ(text, canned);  // the first choice, trimmed, every time
    } else if (row.text.ends_with("：")) {  // a prefix: the client's words follow
      EXPECT_EQ(text.rfind(row.text, 0), 0u) << text;
      EXPECT_GT(text.size(), row.text.size()) << text;
    } else {
      EXPECT_EQ(text, row.text);
    }
  }
  EXPECT_FALSE(canned.empty());
}

TEST_F(AiOverLoopback, BytesAndHeadersThatLeaveTheHost) {
  Outcome with_key = call(scenario_url("ok"), true, "  写一句开头\n", " test-model ");
  ASSERT_TRUE(with_key.ok) << with_key.value;
  Json sent = service().requests().back();
  EXPECT_EQ(sent["method"], "POST");
  EXPECT_EQ(sent["path"], "/scenario/ok/v1/chat/completions");
  EXPECT_EQ(sent["body"], ai_chat_request_body("test-model", "写一句开头"));
  EXPECT_EQ(sent["headers"]["content-type"], "application/json");
  EXPECT_EQ(sent["headers"]["authorization"], "Bearer sk-test-key");
  EXPECT_FALSE(sent["headers"].contains("expect"));

  service().clear_log();
  ASSERT_TRUE(call(scenario_url("ok"), false).ok);  // a key is stored, but this provider needs none
  EXPECT_FALSE(service().requests().back()["headers"].contains("authorization"));

  service().clear_log();
  // A key stored with spaces by another tool is handed on as stored (HTTP
  // itself drops white space at the end of a header value).
  key = {" sk-spaced ", std::nullopt};
  ASSERT_TRUE(call(" " + scenario_url("ok") + " ", true).ok);
  EXPECT_EQ(service().requests().back()["headers"]["authorization"], "Bearer  sk-spaced");
}

TEST_F(AiOverLoopback, ARefusedPortNamesTheProvider) {
  Outcome outcome = call("http://127.0.0.1:9/v1/chat/completions", false, "p", "m", "ollama");
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.value.get<std::string>().rfind("无法连接 AI 服务（ollama）：", 0), 0u) << outcome.value;
  // A provider id of a MiB is named by its beginning only.
  const std::string huge(1u << 20, 'p');
  const Outcome long_id = call("http://127.0.0.1:9/v1/chat/completions", false, "p", "m", huge);
  ASSERT_FALSE(long_id.ok);
  const std::string message = long_id.value.get<std::string>();
  EXPECT_LT(message.size(), 600u) << message.substr(0, 600);
  EXPECT_EQ(message.rfind("无法连接 AI 服务（" + std::string(80, 'p') + "…）：", 0), 0u) << message.substr(0, 600);
}

}  // namespace
}  // namespace tamsel::ai
