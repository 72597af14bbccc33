#pragma once
// One chat completion in local mode: the checks in order, one POST of an
// OpenAI-style body to the URL the writer configured, the reply text or one
// message for the writer. A check that fails answers its message as a text;
// once the request is sent, a failure answers {code, message, status?}:
// AI_CONNECTION_FAILED, AI_TIMEOUT, AI_INVALID_REPLY (the body is not the
// expected JSON), AI_HTTP_STATUS (message: the provider's own, or the status
// text) or AI_EMPTY_REPLY; status is the HTTP status once a response came.
#include <functional>
#include <string>

#include "ai/ai_key_store.h"
#include "http/http_exchange.h"
#include "outcome.h"

namespace tamsel::ai {

// What one call needs from outside.
struct AiCallSetup {
  std::function<KeyLookup()> resolve_key;
  http::ClientSettings client;
  EnvironmentLookup environment;  // for proxies
};

// Connect within 20 s; slow local models answer a non-streamed reply only
// at its end, so the whole exchange may take up to 10 minutes.
http::ClientSettings ai_client_settings();

// The compact request body, keys in their fixed order.
std::string ai_chat_request_body(const std::string& model, const std::string& prompt);

Outcome call_ai_command(const AiCallSetup& setup, const std::string& prompt, const std::string& provider,
                        const std::string& base_url, const std::string& model, bool requires_api_key);

}  // namespace tamsel::ai
