#include "bridge_protocol.h"

#include <optional>
#include <utility>

#include "hex_digits.h"
#include "json_text.h"
#include "utf8_text.h"

namespace tamsel::platform {

std::string app_url(std::string_view page) {
  std::string url(kAppOrigin);
  url += '/';
  url += page;
  return url;
}

bool is_app_url(std::string_view uri) {
  if (uri.substr(0, kAppOrigin.size()) != kAppOrigin) return false;
  if (uri.size() == kAppOrigin.size()) return true;
  char next = uri[kAppOrigin.size()];
  return next == '/' || next == '?' || next == '#';
}

namespace {

// The code unit of a "\uXXXX" escape starting at text[i], or -1.
int escaped_unit(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    int d = hex_digit_value(text[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

// Whether the arrays and objects of a JSON text nest deeper than `limit`.
bool nests_deeper_than(std::string_view json, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A part of a JSON text that well_formed_json_text replaces: a lone surrogate's
// escape, or bytes that are not UTF-8.
struct IllFormed {
  std::size_t at;
  std::size_t length;
  std::string_view replacement;
};

// The first ill-formed part at or after `from`, if any.
std::optional<IllFormed> next_ill_formed(std::string_view json, std::size_t from) {
  static constexpr std::string_view kReplacementEscape = "\\ufffd";
  static constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
  std::size_t i = from;
  while (i < json.size()) {
    const auto c = static_cast<unsigned char>(json[i]);
    if (c == '\\' && i + 1 < json.size()) {
      const int unit = escaped_unit(json, i);
      if (unit < 0) {  // any other escape
        i += 2;
      } else if (is_high(unit) && is_low(escaped_unit(json, i + 6))) {
        i += 12;
      } else if (is_high(unit) || is_low(unit)) {
        return IllFormed{i, 6, kReplacementEscape};
      } else {
        i += 6;
      }
      continue;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    const DecodedChar decoded = decode_utf8_at(json, i);
    if (!decoded.valid) return IllFormed{i, decoded.length, kReplacementUtf8};
    i += decoded.length;
  }
  return std::nullopt;
}

}  // namespace

std::string well_formed_json_text(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (const std::optional<IllFormed> part = next_ill_formed(json, i)) {
    out.append(json.substr(i, part->at - i));
    out.append(part->replacement);
    i = part->at + part->length;
  }
  out.append(json.substr(i));
  return out;
}

std::optional<std::string_view> main_frame_message(std::string_view posted, std::string_view frame_key) {
  if (frame_key.empty() || posted.substr(0, frame_key.size()) != frame_key) return std::nullopt;
  return posted.substr(frame_key.size());
}

std::variant<BridgeMessage, std::string> parse_bridge_message(std::string_view json_text) {
  if (nests_deeper_than(json_text, kMaxMessageNesting)) return std::string("宿主收到的消息嵌套过深，无法处理");
  // A well-formed text (nearly every message) is parsed where it lies.
  Json message = !next_ill_formed(json_text, 0) ? Json::parse(json_text.begin(), json_text.end(), nullptr, false)
                                                : Json::parse(well_formed_json_text(json_text), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return std::string("宿主收到的消息无效：应为 {op, args}");
  auto op = message.find("op");
  if (op == message.end() || !op->is_string() || op->get_ref<const std::string&>().empty())
    return std::string("宿主收到的消息无效：缺少操作名 op");
  BridgeMessage parsed;
  parsed.op = op->get<std::string>();
  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return "调用 " + text_excerpt(parsed.op) + " 的参数必须是对象";
    parsed.args = std::move(*args);  // a chapter batch's megabytes are not copied
  }
  return parsed;
}

namespace {

constexpr std::string_view kSuccessStart = R"({"ok":true,"value":)";
constexpr std::string_view kFailureStart = R"({"ok":false,"error":)";

}  // namespace

std::string reply_text(Outcome outcome) {
  // Written around the answer, so a large one is not copied into a reply tree; an answer
  // given as JSON text gets the reply written around it in its own buffer.
  if (outcome.ok && !outcome.texts_apart.empty()) {
    // The texts first, in their own buffer; the rows' JSON after them is the smaller part.
    std::string text = std::move(outcome.texts_apart);
    text.reserve(text.size() + kSuccessStart.size() + outcome.value_json.size() + 1);
    text += kSuccessStart;
    text += outcome.value_json;
    text += '}';
    return text;
  }
  if (outcome.ok && !outcome.value_json.empty()) {
    std::string text = std::move(outcome.value_json);
    text.reserve(text.size() + kSuccessStart.size() + 1);
    text.insert(0, kSuccessStart);
    text += '}';
    return text;
  }
  std::string text(outcome.ok ? kSuccessStart : kFailureStart);
  append_json_value(text, outcome.value);
  text += '}';
  return text;
}

bool is_host_operation_name(std::string_view op) { return op.substr(0, 7) == "plugin:"; }

std::string operation_not_granted_message(std::string_view op) { return "不允许调用宿主操作：" + text_excerpt(op); }

}  // namespace tamsel::platform
