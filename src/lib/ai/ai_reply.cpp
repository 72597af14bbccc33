/*
 * Decodes a chat-completion body in two layers. While the text is parsed, DuplicateKeyWatch
 * follows the nesting and rejects a repeated key that matters, because the finished JSON value no
 * longer shows the repetition. Afterwards decode_ai_reply checks the types of the members it reads
 * and copies them out. The first problem ends the decoding with a reason and no partial reply.
 */
#include "ai_reply.h"

#include <set>

#include "http/json_body.h"

namespace tamsel::ai {

namespace {

// Which reply type an object or array in the body stands for.
enum class Role { kResponse, kChoices, kChoice, kMessage, kError, kOther };

// Keys that must be unique in an object of this role. A repeated "id" in the response passes,
// since it is not listed; a repeated "choices" does not.
const std::set<std::string>& listed_keys(Role role) {
  static const std::set<std::string> response{"choices", "error"}, choice{"message"}, message{"content"},
      error{"message"}, none;
  switch (role) {
    case Role::kResponse: return response;
    case Role::kChoice: return choice;
    case Role::kMessage: return message;
    case Role::kError: return error;
    default: return none;
  }
}

// Follows the parse to find a listed key that occurs twice in one object.
class DuplicateKeyWatch {
 public:
  // Keeps one frame for each open object or array. True lets the parse go on as normal; false
  // marks a repeated listed key.
  bool on_event(Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      // The role is worked out before the push, while the top frame is still the parent.
      case E::object_start: frames_.push_back({true, role_of_new(true), {}, {}}); return true;
      case E::array_start: frames_.push_back({false, role_of_new(false), {}, {}}); return true;
      case E::object_end:
      case E::array_end:
        if (!frames_.empty()) frames_.pop_back();
        return true;
      case E::key: {
        // A key event comes only inside an open object, so the frame pushed at its start is on
        // top.
        Frame& frame = frames_.back();
        // Recorded for unlisted keys too; otherwise a nested object would be given its role from
        // an earlier key.
        frame.last_key = parsed.get<std::string>();
        if (!listed_keys(frame.role).count(frame.last_key)) return true;
        // insert reports false in second when the key was already there, which is the duplicate
        // signal.
        return frame.seen.insert(frame.last_key).second;
      }
      case E::value: return true;
    }
    return true;
  }

 private:
  struct Frame {
    bool is_object;
    Role role;
    // The latest key read in this object, hence the one whose value is being opened when a child
    // starts.
    std::string last_key;
    std::set<std::string> seen;
  };

  // Derives a role from the parent's role and its last key. For {"choices":[{"message":{}}]} the
  // frames become kResponse, kChoices, kChoice and kMessage. A "message" inside an unrelated
  // object stays kOther, so its keys are not watched.
  Role role_of_new(bool is_object) const {
    if (frames_.empty()) return is_object ? Role::kResponse : Role::kOther;
    const Frame& parent = frames_.back();
    if (!parent.is_object) return parent.role == Role::kChoices && is_object ? Role::kChoice : Role::kOther;
    if (parent.role == Role::kResponse && parent.last_key == "choices" && !is_object) return Role::kChoices;
    if (parent.role == Role::kResponse && parent.last_key == "error" && is_object) return Role::kError;
    if (parent.role == Role::kChoice && parent.last_key == "message" && is_object) return Role::kMessage;
    return Role::kOther;
  }

  std::vector<Frame> frames_;
};

DecodedAiReply undecodable(std::string why) { return {std::nullopt, std::move(why)}; }

// The value of a required string member, or nullptr.
const Json* required_string(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? &*found : nullptr;
}

}  // namespace

DecodedAiReply decode_ai_reply(std::string_view body) {
  DuplicateKeyWatch watch;
  // The callback borrows watch, which must outlive the parse.
  http::JsonBody parsed = http::parse_json_body(
      body, [&watch](int, Json::parse_event_t event, const Json& value) { return watch.on_event(event, value); });
  if (!parsed.value) {
    // Matches the parser's own wording to give duplicates a clearer reason. If that wording
    // changes, the body is still refused, but with the raw text.
    if (parsed.error == "unexpected JSON content") return undecodable("duplicate field in the reply");
    return undecodable(parsed.error);
  }
  const Json& root = *parsed.value;
  if (!root.is_object()) return undecodable("the reply is not a JSON object");

  AiReply reply;
  // An absent or null "choices" leaves the list empty; it is not a decoding error. The caller
  // deals with a reply that has no choices.
  if (auto choices = root.find("choices"); choices != root.end() && !choices->is_null()) {
    if (!choices->is_array()) return undecodable("invalid type: `choices` is not an array");
    // One malformed choice refuses the whole reply, even when the earlier ones were good.
    for (const Json& choice : *choices) {
      if (!choice.is_object()) return undecodable("invalid type: a choice is not an object");
      auto message = choice.find("message");
      if (message == choice.end()) return undecodable("missing field `message`");
      if (!message->is_object()) return undecodable("invalid type: `message` is not an object");
      const Json* content = required_string(*message, "content");
      if (!content) return undecodable("`content` is missing or not a string");
      reply.choice_contents.push_back(content->get<std::string>());
    }
  }
  // Read whatever "choices" held, so a reply may carry both contents and an error message.
  if (auto error = root.find("error"); error != root.end() && !error->is_null()) {
    if (!error->is_object()) return undecodable("invalid type: `error` is not an object");
    const Json* message = required_string(*error, "message");
    if (!message) return undecodable("`error.message` is missing or not a string");
    reply.error_message = message->get<std::string>();
  }
  return {std::move(reply), {}};
}

}  // namespace tamsel::ai
