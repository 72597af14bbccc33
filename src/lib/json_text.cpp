/*
 * Appends JSON text to a buffer the caller owns. Strings are scanned here, with stretches that
 * need no escape copied whole, while other values go through the value tree's dump. A string with
 * broken UTF-8 is handed to that same dump, so both routes replace bad bytes alike.
 */
#include "json_text.h"

#include <cstdint>

#include "utf8_text.h"

namespace tamsel {

namespace {

void append_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    default:
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const DecodedChar decoded = decode_utf8_at(text, i);
      if (!decoded.valid) {
        // Rare: the value tree's own writer knows how each kind of broken sequence is replaced.
        out.resize(start);
        out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
      }
      i += decoded.length;
    } else if (c < 0x20 || c == '"' || c == '\\') {
      out.append(text, run, i - run);
      append_escape(out, c);
      // The next run starts after the escaped byte: for a"b the byte at 0 is copied, then the
      // escape, and run becomes 2.
      run = ++i;
    } else {
      ++i;
    }
  }
  out.append(text, run, text.size() - run);
  out += '"';
}

void append_json_value(std::string& out, const Json& value) {
  if (value.is_string()) return append_json_string(out, value.get_ref<const std::string&>());
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tamsel
