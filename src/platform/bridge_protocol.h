#pragma once
// What travels over the page bridge, without any GTK: the page's message
// {op, args} and the host's reply text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "outcome.h"

namespace tamsel::platform {

// The page's own origin: tamsel://app serves the embedded front end.
inline constexpr std::string_view kAppScheme = "tamsel";
inline constexpr std::string_view kAppOrigin = "tamsel://app";

// "tamsel://app/" + page.
std::string app_url(std::string_view page);

// Whether a URI belongs to the page's own origin (scheme and authority exactly).
bool is_app_url(std::string_view uri);

// Replaces what JSON text must not carry into the host: an escaped lone
// surrogate becomes \ufffd, a byte that is not UTF-8 becomes U+FFFD.
std::string well_formed_json_text(std::string_view json);

// The window's own page posts each message as the page's frame key followed
// by the message's JSON text (the script that adds the key runs in the top
// frame only). Answers that JSON text, or nothing for a message without the
// key: one posted from a frame inside the page.
std::optional<std::string_view> main_frame_message(std::string_view posted, std::string_view frame_key);

// Deeper than this, a message is refused before it is parsed.
inline constexpr std::size_t kMaxMessageNesting = 512;

struct BridgeMessage {
  std::string op;
  Json args = Json::object();  // always an object
};

// Reads the page's message; answers the error text when it is not {op, args}
// or nests its values deeper than kMaxMessageNesting.
std::variant<BridgeMessage, std::string> parse_bridge_message(std::string_view json_text);

// {"ok":true,"value":…} or {"ok":false,"error":…}; always valid UTF-8. An
// answer with texts apart is those (count and texts) followed by the reply.
// An answer given as JSON text is written around in that text's own buffer
// (a novel's rows are megabytes: no copy is made).
std::string reply_text(Outcome outcome);

// Whether an operation name is a host operation ("plugin:<group>|<op>")
// rather than one of the own commands.
bool is_host_operation_name(std::string_view op);

// The answer for a host operation the page may not call.
std::string operation_not_granted_message(std::string_view op);

}  // namespace tamsel::platform
