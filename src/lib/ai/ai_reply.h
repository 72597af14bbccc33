#pragma once
// A chat-completion reply read strictly: the whole body is one JSON value,
// the members this host reads have their exact types, and none of them may
// occur twice in one object. Members it does not read are skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::ai {

struct AiReply {
  std::vector<std::string> choice_contents;  // message.content of each choice, in order
  std::optional<std::string> error_message;  // error.message, when the reply carries an error
};

struct DecodedAiReply {
  std::optional<AiReply> reply;
  std::string error;  // why the body does not decode
};

DecodedAiReply decode_ai_reply(std::string_view body);

}  // namespace tamsel::ai
