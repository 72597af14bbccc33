#pragma once
// JSON text written straight into one buffer, for answers too large to build
// as a value tree first (a novel's rows). The text is exactly what
// Json::dump(-1, ' ', false, Json::error_handler_t::replace) writes.
#include <string>
#include <string_view>

#include "outcome.h"

namespace tamsel {

// `text` as a JSON string; a part that is not UTF-8 becomes U+FFFD.
void append_json_string(std::string& out, std::string_view text);

// `value` as JSON text, in the same form.
void append_json_value(std::string& out, const Json& value);

}  // namespace tamsel
