/*
 * Turns the JSON arguments of one command call into typed C++ values, or into an ArgumentError
 * where they do not fit. The getters go through lookup, which hands back a pointer into the call's
 * own JSON; the getter checks the type there and copies the value out. Refusals end in fail, so
 * they share one prefix naming the key and the command. Nothing is remembered between reads, so
 * the order in which a handler asks decides which bad key is reported first.
 */
#include "command_arguments.h"

#include <limits>

namespace tamsel {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    // dump() keeps the JSON quotes and escapes, so the text 5 is shown as string "5" and cannot be
    // mistaken for the number, shown as integer `5`.
    case Json::value_t::string: return "string " + value.dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "unknown value";
  }
}

const Json* ArgumentReader::lookup(const char* key) const {
  if (call_.raw_bytes)
    fail(key, std::string("expected a value for key `") + key +
                  "` but the call carried raw bytes instead of JSON arguments");
  // Arguments that are not an object count as having no keys: required reads then report a missing
  // key, optional ones give nullopt or null.
  if (!call_.args.is_object()) return nullptr;
  auto it = call_.args.find(key);
  return it == call_.args.end() ? nullptr : &*it;
}

void ArgumentReader::fail(const char* key, const std::string& reason) const {
  throw ArgumentError(std::string("invalid args `") + key + "` for command `" + call_.name + "`: " + reason);
}

void ArgumentReader::mismatch(const char* key, const Json& found, const char* expected) const {
  fail(key, "invalid type: " + describe_json_value(found) + ", expected " + expected);
}

std::string ArgumentReader::text(const char* key) {
  const Json* v = lookup(key);
  if (!v) fail(key, "command " + call_.name + " missing required key " + key);
  if (!v->is_string()) mismatch(key, *v, "a string");
  return v->get<std::string>();
}

std::optional<std::string> ArgumentReader::optional_text(const char* key) {
  const Json* v = lookup(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) mismatch(key, *v, "a string");
  return v->get<std::string>();
}

std::int64_t ArgumentReader::integer(const char* key) {
  const Json* v = lookup(key);
  if (!v) fail(key, "command " + call_.name + " missing required key " + key);
  // is_number_integer() is also true for unsigned numbers, so the second test leaves only the
  // signed ones, which fit as they are.
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    // 9223372036854775807 still passes; 9223372036854775808 would turn negative in the cast, so it
    // is refused as a bad value, not a bad type.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(u);
    fail(key, "invalid value: integer `" + v->dump() + "`, expected i64");
  }
  // Floats land here even when whole: 5.0 is refused with "invalid type: floating point `5.0`,
  // expected i64".
  mismatch(key, *v, "i64");
}

bool ArgumentReader::boolean(const char* key) {
  const Json* v = lookup(key);
  if (!v) fail(key, "command " + call_.name + " missing required key " + key);
  if (!v->is_boolean()) mismatch(key, *v, "a boolean");
  return v->get<bool>();
}

Json ArgumentReader::optional_json(const char* key) {
  const Json* v = lookup(key);
  return v ? *v : Json(nullptr);
}

}  // namespace tamsel
