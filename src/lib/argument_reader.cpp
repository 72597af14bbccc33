/*
 * Reads typed arguments out of a command's JSON and throws ArgumentError when one does not fit.
 * The readers go through lookup, which returns nullptr for an absent key; required turns that into
 * an error, while the optional readers supply a default. Type errors pass through mismatch and
 * refuse, where wording_ selects the Chinese or the English message.
 */
#include "argument_reader.h"

#include <limits>

#include "utf8_text.h"

namespace tamsel {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    // The excerpt is dumped as JSON so that quotes and control characters in it appear escaped in
    // the message.
    case Json::value_t::string: return "string " + Json(text_excerpt(value.get_ref<const std::string&>())).dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unknown value";
  }
}

const Json* ArgumentReader::lookup(const char* key) const {
  // A raw-bytes call has no named arguments, so even an optional key is refused here.
  if (raw_bytes_) {
    if (wording_ == ArgumentWording::kHostOperation) refuse(key, "无法读取：调用没有带 JSON 参数");
    refuse(key, std::string("expected a value for key `") + key +
                    "` but the call carried raw bytes instead of JSON arguments");
  }
  // Arguments that are not an object count as having no keys: required ones are then missing and
  // optional ones take their default.
  if (!args_.is_object()) return nullptr;
  auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

// The reference points into the caller's arguments, not to a copy. A present null is returned too
// and is left to the type check.
const Json& ArgumentReader::required(const char* key) const {
  const Json* value = lookup(key);
  if (value == nullptr) missing(key);
  return *value;
}

// Throws in both branches, so code after a call to it, or to missing and mismatch, does not run.
void ArgumentReader::refuse(const char* key, const std::string& reason) const {
  if (wording_ == ArgumentWording::kHostOperation)
    throw ArgumentError("调用 " + caller_ + " 的参数 " + key + " " + reason);
  throw ArgumentError(std::string("invalid args `") + key + "` for command `" + caller_ + "`: " + reason);
}

void ArgumentReader::missing(const char* key) const {
  if (wording_ == ArgumentWording::kHostOperation) throw ArgumentError("调用 " + caller_ + " 缺少参数 " + key);
  // The English text names the key twice, because refuse puts its own prefix before this reason.
  refuse(key, "command " + caller_ + " missing required key " + key);
}

void ArgumentReader::mismatch(const char* key, const Json& found, const Expected& expected) const {
  if (wording_ == ArgumentWording::kHostOperation) refuse(key, std::string("必须是") + expected.chinese);
  // For the number 5 where text is expected, the reason starts "invalid type: integer `5`,
  // expected".
  refuse(key, "invalid type: " + describe_json_value(found) + ", expected " + expected.english);
}

std::string ArgumentReader::text(const char* key) {
  const Json& value = required(key);
  if (!value.is_string()) mismatch(key, value, kText);
  return value.get<std::string>();
}

std::optional<std::string> ArgumentReader::optional_text(const char* key) {
  const Json* value = lookup(key);
  // A null counts as absent, but a value of another type is still an error.
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) mismatch(key, *value, kText);
  return value->get<std::string>();
}

std::int64_t ArgumentReader::integer(const char* key) {
  const Json& value = required(key);
  // Unsigned values are tested first, since a plain conversion of a large one would wrap to a
  // negative number. 9223372036854775807 passes; 9223372036854775808 is refused.
  if (value.is_number_unsigned()) {
    const auto magnitude = value.get<std::uint64_t>();
    if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(magnitude);
    if (wording_ == ArgumentWording::kHostOperation) mismatch(key, value, kInteger);
    refuse(key, "invalid value: integer `" + value.dump() + "`, expected i64");
  }
  // What gets past this is a signed integer, which fits as it is. A float such as 3.0 is refused,
  // not rounded.
  if (!value.is_number_integer()) mismatch(key, value, kInteger);
  return value.get<std::int64_t>();
}

bool ArgumentReader::boolean(const char* key) {
  const Json& value = required(key);
  if (!value.is_boolean()) mismatch(key, value, kBoolean);
  return value.get<bool>();
}

// Keeps "not given" apart from false, so the caller can choose its own default.
std::optional<bool> ArgumentReader::optional_boolean(const char* key) {
  const Json* value = lookup(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_boolean()) mismatch(key, *value, kBoolean);
  return value->get<bool>();
}

Json ArgumentReader::optional_json(const char* key) {
  const Json* value = lookup(key);
  // Takes any type unchecked; an absent key and an explicit null look the same to the caller.
  return value ? *value : Json(nullptr);
}

// Shared by both list readers: nullptr means absent or null, and a non-list throws.
const Json* ArgumentReader::list_at(const char* key) const {
  const Json* value = lookup(key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_array()) mismatch(key, *value, kList);
  return value;
}

Json ArgumentReader::optional_list(const char* key) {
  const Json* value = list_at(key);
  return value ? *value : Json::array();
}

Json ArgumentReader::take_list(const char* key) {
  const Json* value = list_at(key);
  if (value == nullptr) return Json::array();
  // Moves the list out when the arguments may be changed, which saves copying a long one, and
  // copies otherwise. A moved-from member is left null, so read a key this way only once.
  return movable_ ? std::move((*movable_)[key]) : *value;
}

}  // namespace tamsel
