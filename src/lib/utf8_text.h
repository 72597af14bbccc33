#pragma once
// Text helpers over UTF-8: names and paths are handled as Unicode scalar
// values, and anything that is not valid UTF-8 reads as U+FFFD.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedChar {
  char32_t value;      // U+FFFD for an invalid sequence
  std::size_t length;  // bytes consumed (at least 1)
  bool valid;
};

// Decodes the character starting at `offset` (offset < text.size()). An
// invalid sequence yields U+FFFD for its longest valid-looking start. Inline:
// long texts (a novel's rows) are walked with it character by character.
inline DecodedChar decode_utf8_at(std::string_view text, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const std::size_t available = text.size() - offset;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t value = 0;
  unsigned char second_min = 0x80, second_max = 0xBF;  // ranges that exclude overlongs and surrogates
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (i >= available) return {kReplacementCharacter, i, false};
    const unsigned char b = byte(i);
    const bool in_range = i == 1 ? (b >= second_min && b <= second_max) : (b & 0xC0) == 0x80;
    if (!in_range) return {kReplacementCharacter, i, false};
    value = (value << 6) | (b & 0x3F);
  }
  return {value, length, true};
}

void append_utf8(std::string& out, char32_t c);

// The length of the text in UTF-16 code units (how the page counts
// characters), or nothing when the text is not valid UTF-8.
std::optional<std::size_t> utf16_length(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The text with every invalid part replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// A path as text for answers and name matching (its bytes, made valid UTF-8).
std::string path_text(const std::filesystem::path& path);

// The Unicode White_Space set.
bool is_white_space(char32_t c);

// Removes White_Space characters at both ends; the middle stays byte for byte.
std::string_view trim_white_space(std::string_view text);

// The first `max_chars` characters of `text` (made valid UTF-8), followed by
// "…" when there is more: how a message shows input it names, so that a
// huge input never comes back as a huge message.
std::string text_excerpt(std::string_view text, std::size_t max_chars = 80);

// The first `head_chars` and the last `tail_chars` characters of `text` (made
// valid UTF-8) with "…" between them when there is more: how a message that
// quotes a huge input is shortened when what it says follows the quote, as
// in SQLite's `near "…": syntax error`.
std::string text_excerpt_ends(std::string_view text, std::size_t head_chars = 120, std::size_t tail_chars = 60);

}  // namespace tamsel
