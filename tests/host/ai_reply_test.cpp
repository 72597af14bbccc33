/*
 * Covers the parts of an AI call that need no server: decoding a reply, writing the request body,
 * naming HTTP statuses, and the checks made before connecting. Most cases sit in tables whose row
 * name is traced on failure. The last test runs call_ai_command with a scripted key lookup and a
 * port nobody listens on, so the message shows which check stopped the call.
 */
#include "ai/ai_reply.h"

#include <gtest/gtest.h>

#include "ai/call_ai.h"
#include "http/reason_phrase.h"

namespace tamsel::ai {
namespace {

// Duplicates are refused only in members the decoder reads: "total_tokens" twice inside "usage"
// passes, "choices" twice does not. Null stands for absent in "choices" and "error", but not in
// "content".
TEST(AiReply, DecodesStrictlyAndSkipsUnlistedMembers) {
  struct Row {
    const char* name;
    std::string body;
    bool decodes;
  };
  // Rows 0 and 4 are decoded again by index after the loop, so new rows belong at the end.
  const std::vector<Row> rows = {
      {"two choices and extras",
       R"({"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":" a "},"finish_reason":"stop"},)"
       R"({"message":{"content":"b"}}],"usage":{"total_tokens":3,"total_tokens":4}})",
       true},
      {"empty object", "{}", true},
      {"choices null and error null", R"({"choices":null,"error":null})", true},
      {"white space around", " \r\n\t{\"choices\":[]} \n", true},
      {"error object", R"({"error":{"message":"bad key","type":"auth"}})", true},
      {"duplicate choices", R"({"choices":[],"choices":[]})", false},
      {"duplicate content", R"({"choices":[{"message":{"content":"a","content":"b"}}]})", false},
      {"duplicate error message", R"({"error":{"message":"a","message":"b"}})", false},
      {"content null", R"({"choices":[{"message":{"content":null}}]})", false},
      {"a later choice without message", R"({"choices":[{"message":{"content":"a"}},{}]})", false},
      {"error as a string", R"({"error":"bad key"})", false},
      {"choices an object", R"({"choices":{}})", false},
      {"trailing junk", R"({"choices":[]}x)", false},
      {"two values", R"({} {})", false},
      {"html", "<html>502 Bad Gateway</html>", false},
      {"empty", "", false},
      {"array", "[]", false},
      {"short body", R"({"choices":[{"mess)", false},
      {"byte-order mark", "\xEF\xBB\xBF{}", false},
      {"invalid UTF-8", "{\"choices\":[{\"message\":{\"content\":\"\xff\"}}]}", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DecodedAiReply decoded = decode_ai_reply(row.body);
    EXPECT_EQ(decoded.reply.has_value(), row.decodes) << decoded.error;
    if (!row.decodes) {
      EXPECT_FALSE(decoded.error.empty());
    }
  }
  DecodedAiReply two = decode_ai_reply(rows[0].body);
  // The decoder keeps " a " with its spaces; trimming is not its job.
  EXPECT_EQ(two.reply->choice_contents, (std::vector<std::string>{" a ", "b"}));
  // An error object is still a decoded reply, with its message carried along.
  EXPECT_EQ(decode_ai_reply(rows[4].body).reply->error_message, "bad key");
}

TEST(AiReply, DeepNestingIsRefusedNotRecursed) {
  // The brackets sit in a member the decoder skips, so skipping needs a depth limit too. One stack
  // frame per bracket could overflow the stack and end the whole test run.
  std::string deep = "{\"usage\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(decode_ai_reply(deep).reply);
}

TEST(AiRequestBody, IsCompactWithKeysInOrder) {
  // Compared as text, so key order, the absence of spaces, the escaped quotes and the unescaped
  // Chinese characters all count.
  EXPECT_EQ(
      ai_chat_request_body("deepseek-chat", "写一句\"开头\""),
      R"({"model":"deepseek-chat","messages":[{"role":"system","content":"你是“塔姆塞”，一位温柔、具体、不喧宾夺主的中文小说写作助手。"},)"
      R"({"role":"user","content":"写一句\"开头\""}],"temperature":0.8,"stream":false})");
}

TEST(ReasonPhrase, RegisteredPhrasesOnly) {
  EXPECT_EQ(http::registered_reason_phrase(404), "Not Found");
  EXPECT_EQ(http::registered_reason_phrase(502), "Bad Gateway");
  EXPECT_EQ(http::registered_reason_phrase(429), "Too Many Requests");
  // A valid but unregistered number gives an empty result, not an invented phrase.
  EXPECT_FALSE(http::registered_reason_phrase(599));
  EXPECT_FALSE(http::registered_reason_phrase(299));
}

// Every check that ends a call before any connection. The URL's port has no
// listener, so a call that got as far as the network would say so.
TEST(CallAi, ChecksRunInOrderBeforeAnyConnection) {
  int key_lookups = 0;
  KeyLookup next_lookup;
  AiCallSetup setup;
  // Captures by reference, so each row changes the answer through next_lookup without a new setup.
  setup.resolve_key = [&] {
    ++key_lookups;
    return next_lookup;
  };
  setup.client = ai_client_settings();
  // Every variable reads as unset, so the machine's own environment cannot change a result.
  setup.environment = [](const char*) { return std::optional<std::string>(); };
  const std::string url = "http://127.0.0.1:9/v1/chat/completions";

  struct Row {
    const char* name;
    std::string prompt, base_url, model;
    bool requires_key;
    KeyLookup lookup;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"blank prompt first", " \u3000", "not a url", " ", true, {}, "prompt 不能为空"},
      {"blank model before the URL",
       "p",
       "not a url",
       "\t",
       true,
       {},
       "模型名称不能为空，请到“设置 → AI 模型”中填写。"},
      {"IP address without scheme", "p", "127.0.0.1:11434/v1", "m", false, {}, "AI API 地址格式不正确。"},
      {"host and port without scheme",
       "p",
       "localhost:11434/v1",
       "m",
       false,
       {},
       "AI API 地址必须使用 http 或 https。"},
      {"ftp", "p", "ftp://example.com/v1", "m", false, {}, "AI API 地址必须使用 http 或 https。"},
      {"key lookup failed",
       "p",
       url,
       "m",
       true,
       {std::nullopt, "无法读取系统安全存储：locked"},
       "无法读取系统安全存储：locked"},
      {"no key", "p", url, "m", true, {}, "当前模型服务需要 API Key，请点击右上角“设置”。"},
      {"key with a line break",
       "p",
       url,
       "m",
       true,
       {"sk\r\nX-Evil: 1", std::nullopt},
       "API Key 含有换行或控制字符，无法发送，请到“设置”中重新填写。"},
      {"key over plain http elsewhere",
       "p",
       "http://api.example.com/v1",
       "m",
       true,
       {"sk", std::nullopt},
       "为保护 API Key，不会通过未加密的 http 发送到本机以外的地址，请改用 https 地址。"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    next_lookup = row.lookup;
    Outcome outcome = call_ai_command(setup, row.prompt, "custom", row.base_url, row.model, row.requires_key);
    EXPECT_FALSE(outcome.ok);
    // These refusals are plain strings; the connection failure below is an object with a
    // "message".
    EXPECT_EQ(outcome.value, row.message);
  }
  // Rows that needed a key have raised the count.
  key_lookups = 0;
  Outcome without_key = call_ai_command(setup, "p", " ollama ", url, "m", false);
  EXPECT_EQ(key_lookups, 0);  // no key is looked up when none is needed
  // A starts-with test, since the client's own words follow. The provider name keeps its spaces.
  EXPECT_EQ(without_key.value["message"].get<std::string>().rfind("无法连接 AI 服务（ ollama ）：", 0), 0u)
      << without_key.value;
}

}  // namespace
}  // namespace tamsel::ai
