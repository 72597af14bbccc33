/*
 * Walks text one decoded character at a time and measures, repairs, trims or shortens it. The
 * loops share decode_utf8_at, which consumes at least one byte even for invalid input, so they end
 * on any bytes and never split a valid character. Functions that return a string build it from
 * repaired text, while trimming returns a view into its input.
 */
#include "utf8_text.h"

namespace tamsel {

// Expects a Unicode scalar value, as surrogates and values above U+10FFFF are not checked for.
// U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<std::size_t> utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // the common case, without decoding
      ++units;
      ++i;
      continue;
    }
    const DecodedChar decoded = decode_utf8_at(text, i);
    if (!decoded.valid) return std::nullopt;
    units += decoded.length == 4 ? 2 : 1;  // beyond U+FFFF: a surrogate pair
    i += decoded.length;
  }
  return units;
}

bool is_valid_utf8(std::string_view text) { return utf16_length(text).has_value(); }

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const DecodedChar c = decode_utf8_at(text, i);
    // Each rejected sequence becomes one U+FFFD, not each byte: E4 B8 41 gives one U+FFFD and then
    // "A". The result can outgrow the reserved size, since a lone FF turns into three bytes.
    if (!c.valid)
      append_utf8(out, kReplacementCharacter);
    else
      out.append(text.substr(i, c.length));
    i += c.length;
  }
  return out;
}

std::string path_text(const std::filesystem::path& path) { return to_valid_utf8(path.native()); }

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The view is usable only while the text behind it lives. Invalid bytes read as U+FFFD, which is
// not white space, so they stop the trimming and stay.
std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const DecodedChar c = decode_utf8_at(text, begin);
    if (!is_white_space(c.value)) break;
    begin += c.length;
  }
  // Walk forward to find the end of the last non-space character, so that
  // multi-byte characters are never split.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    const DecodedChar c = decode_utf8_at(text, i);
    i += c.length;
    // For " a b " begin is 1; end becomes 2 after "a", stays there over the space and becomes 4
    // after "b", which leaves "a b".
    if (!is_white_space(c.value)) end = i;
  }
  return text.substr(begin, end - begin);
}

namespace {

// Where the character after the first `chars` characters starts.
std::size_t offset_after(std::string_view text, std::size_t chars) {
  std::size_t offset = 0;
  for (std::size_t counted = 0; offset < text.size() && counted < chars; ++counted)
    offset += decode_utf8_at(text, offset).length;
  return offset;
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); ++count) offset += decode_utf8_at(text, offset).length;
  return count;
}

}  // namespace

// Only the kept part is repaired, and the walk stops at the limit, so the cost does not grow with
// the rest of the text.
std::string text_excerpt(std::string_view text, std::size_t max_chars) {
  const std::size_t end = offset_after(text, max_chars);
  std::string excerpt = to_valid_utf8(text.substr(0, end));
  if (end < text.size()) excerpt += "…";
  return excerpt;
}

std::string text_excerpt_ends(std::string_view text, std::size_t head_chars, std::size_t tail_chars) {
  const std::size_t count = character_count(text);
  // Returning here also keeps the subtraction below from wrapping and the two parts from
  // overlapping. With 200 characters and limits of 120 and 60, the tail starts after character 140
  // and 20 characters are left out.
  if (count <= head_chars + tail_chars) return to_valid_utf8(text);
  const std::size_t tail_start = offset_after(text, count - tail_chars);
  return to_valid_utf8(text.substr(0, offset_after(text, head_chars))) + "…" + to_valid_utf8(text.substr(tail_start));
}

}  // namespace tamsel
