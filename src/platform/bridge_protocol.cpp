#include "bridge_protocol.h"

#include <cstdint>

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

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at text[i], or -1.
int escaped_unit(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    int d = hex_digit(text[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t min;
  std::uint32_t cp;
  if ((lead & 0xE0) == 0xC0) length = 2, min = 0x80, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) length = 3, min = 0x800, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) length = 4, min = 0x10000, cp = lead & 0x07;
  else return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string well_formed_json_text(std::string_view json) {
  static constexpr std::string_view kReplacementEscape = "\\ufffd";
  static constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    char c = json[i];
    if (c == '\\' && i + 1 < json.size()) {
      int unit = escaped_unit(json, i);
      if (unit < 0) {  // any other escape, copied as it stands
        out.append(json.substr(i, 2));
        i += 2;
        continue;
      }
      if (is_high(unit) && is_low(escaped_unit(json, i + 6))) {
        out.append(json.substr(i, 12));
        i += 12;
      } else {
        out.append(is_high(unit) || is_low(unit) ? kReplacementEscape : json.substr(i, 6));
        i += 6;
      }
      continue;
    }
    std::size_t length = utf8_sequence_length(json, i);
    if (length == 0) {
      out.append(kReplacementUtf8);
      ++i;
    } else {
      out.append(json.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::variant<BridgeMessage, std::string> parse_bridge_message(std::string_view json_text) {
  Json message = Json::parse(well_formed_json_text(json_text), nullptr, false);
  if (message.is_discarded() || !message.is_object()) return std::string("宿主收到的消息无效：应为 {op, args}");
  auto op = message.find("op");
  if (op == message.end() || !op->is_string() || op->get_ref<const std::string&>().empty())
    return std::string("宿主收到的消息无效：缺少操作名 op");
  BridgeMessage parsed;
  parsed.op = op->get<std::string>();
  auto args = message.find("args");
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object()) return "调用 " + parsed.op + " 的参数必须是对象";
    parsed.args = *args;
  }
  return parsed;
}

std::string reply_text(const Outcome& outcome) {
  Json reply = outcome.ok ? Json{{"ok", true}, {"value", outcome.value}} : Json{{"ok", false}, {"error", outcome.value}};
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_host_operation_name(std::string_view op) { return op.substr(0, 7) == "plugin:"; }

std::string operation_not_granted_message(std::string_view op) {
  return "不允许调用宿主操作：" + std::string(op);
}

}  // namespace tamsel::platform
