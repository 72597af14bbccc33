#pragma once
// The reason phrase registered for an HTTP status code, whatever the server said.
#include <optional>
#include <string_view>

namespace tamsel::http {

// nullopt for a code without a registered phrase.
std::optional<std::string_view> registered_reason_phrase(int status);

}  // namespace tamsel::http
