#pragma once
// Text helpers over UTF-8: names and paths are handled as Unicode scalar
// values, and anything that is not valid UTF-8 reads as U+FFFD.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tamsel {

struct DecodedChar {
  char32_t value;       // U+FFFD for an invalid sequence
  std::size_t length;   // bytes consumed (at least 1)
  bool valid;
};

// Decodes the character starting at `offset` (offset < text.size()). An
// invalid sequence yields U+FFFD for its longest valid-looking start.
DecodedChar decode_utf8_at(std::string_view text, std::size_t offset);

void append_utf8(std::string& out, char32_t c);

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

}  // namespace tamsel
