#pragma once
// Reads an own command's arguments by key, one at a time, in the order the
// command table gives. The first missing or mistyped key throws ArgumentError
// with the text the page receives.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "command_dispatcher.h"

namespace tamsel {

struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ArgumentReader {
 public:
  explicit ArgumentReader(const CommandCall& call) : call_(call) {}

  std::string text(const char* key);
  std::optional<std::string> optional_text(const char* key);
  std::int64_t integer(const char* key);
  bool boolean(const char* key);
  Json optional_json(const char* key);  // null when absent or null

 private:
  // The value under key, or nullptr when the key is absent.
  const Json* lookup(const char* key) const;
  [[noreturn]] void fail(const char* key, const std::string& reason) const;
  [[noreturn]] void mismatch(const char* key, const Json& found, const char* expected) const;

  const CommandCall& call_;
};

// How the JSON reader describes a value it did not expect, e.g. `string "5"`.
std::string describe_json_value(const Json& value);

}  // namespace tamsel
