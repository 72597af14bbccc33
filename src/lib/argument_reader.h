#pragma once
// Reads the arguments of one call from the page by key, one at a time. Own
// commands and host operations both read theirs through it; each words its
// refusals in its own way. The first missing or mistyped key throws
// ArgumentError with the text the page receives, so nothing runs after it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "outcome.h"

namespace tamsel {

struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How refusals are worded: own commands answer the fixed English text that
// names the key and the command; host operations answer in Chinese.
enum class ArgumentWording { kOwnCommand, kHostOperation };

class ArgumentReader {
 public:
  // `caller` is the command or operation name; `args` is kept by reference.
  // `raw_bytes`: the call carried a byte body instead of a JSON object.
  ArgumentReader(std::string caller, const Json& args, ArgumentWording wording, bool raw_bytes = false)
      : caller_(std::move(caller)), args_(args), wording_(wording), raw_bytes_(raw_bytes) {}
  // The same over arguments the caller gives up: take_list moves its value out of them.
  ArgumentReader(std::string caller, Json& args, ArgumentWording wording)
      : caller_(std::move(caller)), args_(args), movable_(&args), wording_(wording), raw_bytes_(false) {}

  const std::string& caller() const { return caller_; }

  std::string text(const char* key);                          // a string, also ""
  std::optional<std::string> optional_text(const char* key);  // a string, null or absent
  std::int64_t integer(const char* key);                      // a signed 64-bit integer
  bool boolean(const char* key);
  std::optional<bool> optional_boolean(const char* key);  // true, false, null or absent
  Json optional_json(const char* key);                    // any value; null when absent
  Json optional_list(const char* key);                    // a list; an empty one when null or absent
  // As optional_list, but moved out of arguments the caller gave up (a statement's values are
  // megabytes of chapter text), so the key reads as null afterwards.
  Json take_list(const char* key);

  // Refuses a value the reader accepted but the caller cannot use; `reason`
  // follows the key ("invalid args `key` for command `name`: reason", or
  // "调用 name 的参数 key reason").
  [[noreturn]] void refuse(const char* key, const std::string& reason) const;

 private:
  // What a key should have held, as each wording names it.
  struct Expected {
    const char* english;
    const char* chinese;
  };
  static constexpr Expected kText{"a string", "文本"};
  static constexpr Expected kInteger{"i64", "整数"};
  static constexpr Expected kBoolean{"a boolean", "布尔值"};
  static constexpr Expected kList{"a sequence", "列表"};

  const Json* lookup(const char* key) const;  // nullptr when absent
  const Json& required(const char* key) const;
  const Json* list_at(const char* key) const;  // a list, nullptr when null or absent
  [[noreturn]] void missing(const char* key) const;
  [[noreturn]] void mismatch(const char* key, const Json& found, const Expected& expected) const;

  std::string caller_;
  const Json& args_;
  Json* movable_ = nullptr;  // args_, when its values may be moved out
  ArgumentWording wording_;
  bool raw_bytes_;
};

// How the JSON reader describes a value it did not expect, e.g. `string "5"`;
// a long text is shown by its beginning only.
std::string describe_json_value(const Json& value);

}  // namespace tamsel
