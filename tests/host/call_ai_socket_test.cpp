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
    std::string code;  // empty for an answer
    int status;        // 0 where no response came (or for an answer)
    std::string text;  // the answer, or the message (a prefix where it ends in "：")
  };
  const std::vector<Row> rows = {
      {"ok", "", 0, ""},
      {"two-choices", "", 0, ""},
      {"error-with-choices", "", 0, ""},
      {"trailing-whitespace", "", 0, ""},
      {"empty-choices", "AI_EMPTY_REPLY", 200, empty},
      {"null-choices", "AI_EMPTY_REPLY", 200, empty},
      {"no-choices", "AI_EMPTY_REPLY", 200, empty},
      {"blank-content", "AI_EMPTY_REPLY", 200, empty},
      {"null-content", "AI_INVALID_REPLY", 200, decode},
      {"later-null-content", "AI_INVALID_REPLY", 200, decode},
      {"missing-message", "AI_INVALID_REPLY", 200, decode},
      {"error-string", "AI_INVALID_REPLY", 400, decode},
      {"duplicate-keys", "AI_INVALID_REPLY", 200, decode},
      {"duplicate-choices", "AI_INVALID_REPLY", 200, decode},
      {"trailing-junk", "AI_INVALID_REPLY", 200, decode},
      {"html-502", "AI_INVALID_REPLY", 502, decode},
      {"short-body", "AI_INVALID_REPLY", 0, decode},
      {"close-after-headers", "AI_INVALID_REPLY", 0, decode},
      {"error-401", "AI_HTTP_STATUS", 401, "Incorrect API key provided: sk-te****key."},
      {"error-empty-message", "AI_HTTP_STATUS", 500, ""},
      {"not-found", "AI_HTTP_STATUS", 404, "AI 请求失败（404 Not Found）"},
      {"status-599", "AI_HTTP_STATUS", 599, "AI 请求失败（599 <unknown status code>）"},
      {"close-before-headers", "AI_CONNECTION_FAILED", 0, connect},
      {"stall", "AI_TIMEOUT", 0, connect},
  };
  std::string canned;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scenario);
    Outcome outcome = call(scenario_url(row.scenario));
    ASSERT_EQ(outcome.ok, row.code.empty()) << outcome.value;
    if (outcome.ok) {
      ASSERT_TRUE(outcome.value.is_string());
      if (canned.empty()) canned = outcome.value.get<std::string>();
      EXPECT_EQ(outcome.value, canned);  // the first choice, trimmed, every time
      continue;
    }
    // {code, message, status?}: the message as the writer has always read it.
    ASSERT_TRUE(outcome.value.is_object()) << outcome.value;
    EXPECT_EQ(outcome.value["code"], row.code);
    if (row.status == 0)
      EXPECT_FALSE(outcome.value.contains("status")) << outcome.value;
    else
      EXPECT_EQ(outcome.value["status"], row.status);
    const std::string text = outcome.value["message"].get<std::string>();
    if (row.text.ends_with("：")) {  // a prefix: the client's words follow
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
  EXPECT_EQ(outcome.value["code"], "AI_CONNECTION_FAILED");
  EXPECT_EQ(outcome.value["message"].get<std::string>().rfind("无法连接 AI 服务（ollama）：", 0), 0u) << outcome.value;
  // A provider id of a MiB is named by its beginning only.
  const std::string huge(1u << 20, 'p');
  const Outcome long_id = call("http://127.0.0.1:9/v1/chat/completions", false, "p", "m", huge);
  ASSERT_FALSE(long_id.ok);
  const std::string message = long_id.value["message"].get<std::string>();
  EXPECT_LT(message.size(), 600u) << message.substr(0, 600);
  EXPECT_EQ(message.rfind("无法连接 AI 服务（" + std::string(80, 'p') + "…）：", 0), 0u) << message.substr(0, 600);
}

}  // namespace
}  // namespace tamsel::ai
