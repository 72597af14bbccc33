/*
 * Runs one chat completion from the writer's settings to the reply text. The inputs and the key
 * are checked before any client is created, so a refused call sends nothing. The exchange then
 * ends in one of three ways: a transport failure, a body that does not decode, or a decoded reply
 * judged by its HTTP status and first choice. Failures from client creation onwards go through
 * exchange_failure, which adds the code.
 */
#include "call_ai.h"

#include <optional>

#include "ai/ai_reply.h"
#include "http/reason_phrase.h"
#include "http/web_url.h"
#include "utf8_text.h"

namespace tamsel::ai {

namespace {

constexpr const char* kSystemPrompt = "你是“塔姆塞”，一位温柔、具体、不喧宾夺主的中文小说写作助手。";

std::string trimmed(const std::string& text) { return std::string(trim_white_space(text)); }

// A failure of the exchange: the message the Part's table gives, with a code
// (and the status, once a response came) by which the page can say what
// happened in the writer's language.
Outcome exchange_failure(const char* code, const std::string& message, std::optional<int> status = std::nullopt) {
  Json error = {{"code", code}, {"message", message}};
  // The status member is left out, not set to null, when no response status is known.
  if (status) error["status"] = *status;
  return Outcome::failure(std::move(error));
}

std::string failed_status_message(int status) {
  auto phrase = http::registered_reason_phrase(status);
  // Status 404 reads "404 Not Found"; a number without a registered phrase gets the placeholder
  // text.
  return "AI 请求失败（" + std::to_string(status) + " " + std::string(phrase.value_or("<unknown status code>")) + "）";
}

}  // namespace

http::ClientSettings ai_client_settings() {
  http::ClientSettings settings;
  settings.connect_timeout = std::chrono::seconds(20);
  settings.total_timeout = std::chrono::minutes(10);
  settings.https_only = false;  // local models listen on plain http
  // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB, the limit on a reply body.
  settings.max_body_bytes = 64u << 20;
  return settings;
}

std::string ai_chat_request_body(const std::string& model, const std::string& prompt) {
  Json body = {
      {"model", model},
      {"messages", Json::array({Json{{"role", "system"}, {"content", kSystemPrompt}},
                                Json{{"role", "user"}, {"content", prompt}}})},
      {"temperature", 0.8},
      {"stream", false},
  };
  return body.dump();
}

Outcome call_ai_command(const AiCallSetup& setup, const std::string& prompt, const std::string& provider,
                        const std::string& base_url, const std::string& model, bool requires_api_key) {
  // Trimmed before the check, so a prompt of only spaces is refused, and the trimmed text is what
  // gets sent.
  const std::string user_prompt = trimmed(prompt);
  if (user_prompt.empty()) return Outcome::failure_message("prompt 不能为空");
  const std::string model_name = trimmed(model);
  if (model_name.empty()) return Outcome::failure_message("模型名称不能为空，请到“设置 → AI 模型”中填写。");
  auto url = http::parse_web_url(trimmed(base_url));
  if (!url) return Outcome::failure_message("AI API 地址格式不正确。");
  // Other schemes stop here, so the code below need only tell http from https.
  if (url->scheme != "http" && url->scheme != "https")
    return Outcome::failure_message("AI API 地址必须使用 http 或 https。");

  std::optional<std::string> key;
  // Without this flag no key is looked up and no Authorization header is sent, even if a key is
  // stored.
  if (requires_api_key) {
    KeyLookup lookup = setup.resolve_key();
    if (lookup.error) return Outcome::failure_message(*lookup.error);
    if (!lookup.key) return Outcome::failure_message("当前模型服务需要 API Key，请点击右上角“设置”。");
    // Checked before the key becomes part of a header line, where a line break would end the
    // header early.
    if (!http::fits_in_header(*lookup.key))
      return Outcome::failure_message("API Key 含有换行或控制字符，无法发送，请到“设置”中重新填写。");
    // Plain http is readable by anyone on the way: a key goes there only on this machine.
    if (url->scheme == "http" && !http::is_loopback_host(url->host))
      return Outcome::failure_message(
          "为保护 API Key，不会通过未加密的 http 发送到本机以外的地址，请改用 https 地址。");
    key = std::move(lookup.key);
  }

  http::Request request;
  request.method = "POST";
  request.url = url->href;
  request.headers.emplace_back("Content-Type", "application/json");
  if (key) request.headers.emplace_back("Authorization", "Bearer " + *key);
  request.body = ai_chat_request_body(model_name, user_prompt);

  // The provider id is the caller's: only its beginning is repeated.
  const std::string connect_failure = "无法连接 AI 服务（" + text_excerpt(provider) + "）：";
  auto client = http::Client::create(setup.client);
  if (!client) return exchange_failure("AI_CONNECTION_FAILED", connect_failure + "cannot create the HTTP client");
  // The proxy choice depends on the URL's scheme and the environment given in setup.
  http::Exchange result = client->send(request, http::proxy_settings_for(url->scheme, setup.environment));
  if (!result) {
    const http::Failure& failure = result.error();
    switch (failure.kind) {
      // A body that broke off is reported as an unreadable reply, since the service had been
      // reached; the connection wording would mislead. No status is passed on here.
      case http::FailureKind::kReadingBody:
        return exchange_failure("AI_INVALID_REPLY", "无法解析 AI 服务回复：" + failure.description);
      case http::FailureKind::kTimeout: return exchange_failure("AI_TIMEOUT", connect_failure + failure.description);
      default: return exchange_failure("AI_CONNECTION_FAILED", connect_failure + failure.description);
    }
  }

  const int status = result->status;
  // Decoding comes before the status check, so that the provider's own error text can be used. It
  // follows that a 502 with an HTML page gives AI_INVALID_REPLY with status 502, not
  // AI_HTTP_STATUS.
  DecodedAiReply decoded = decode_ai_reply(result->body);
  if (!decoded.reply) return exchange_failure("AI_INVALID_REPLY", "无法解析 AI 服务回复：" + decoded.error, status);
  if (status < 200 || status > 299) {
    // A 401 whose body has error.message shows that text; a 401 with {} falls back to the status
    // line.
    if (decoded.reply->error_message) return exchange_failure("AI_HTTP_STATUS", *decoded.reply->error_message, status);
    return exchange_failure("AI_HTTP_STATUS", failed_status_message(status), status);
  }
  if (!decoded.reply->choice_contents.empty()) {
    // Only the first choice is used. If it is blank, later choices are not tried and the call ends
    // as AI_EMPTY_REPLY.
    std::string text = trimmed(decoded.reply->choice_contents.front());
    if (!text.empty()) return Outcome::success(Json(text));
  }
  return exchange_failure("AI_EMPTY_REPLY", "AI 服务暂时没有返回内容", status);
}

}  // namespace tamsel::ai
