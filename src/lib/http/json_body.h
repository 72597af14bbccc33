#pragma once
// Reads an answer body as exactly one JSON value: only space, tab, line feed
// and carriage return may stand around it. Nesting is bounded so that a
// hostile answer cannot exhaust the stack when the value is written again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"

namespace tamsel::http {

inline constexpr int kMaxJsonDepth = 512;

// Sees every parse event (as nlohmann's parser callback does); answering
// false stops the parse as a failure.
using JsonEventObserver = std::function<bool(int depth, Json::parse_event_t event, const Json& parsed)>;

struct JsonBody {
  std::optional<Json> value;
  std::string error;  // the reader's words when value is empty
};

JsonBody parse_json_body(std::string_view bytes, const JsonEventObserver& observer = nullptr);

}  // namespace tamsel::http
