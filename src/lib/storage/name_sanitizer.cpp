#include "name_sanitizer.h"

#include "utf8_text.h"

namespace tamsel::storage {

namespace {

constexpr std::size_t kMaxNameChars = 80;

bool is_forbidden(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  // Bidirectional embeddings, overrides and isolates: they can make a name
  // read as another one (or with another extension) in a file manager.
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return true;
  switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|': return true;
    default: return false;
  }
}

// Keeps the allowed characters up to the character and byte limits; the rest
// of the name after the cut is ignored.
std::string filter_name_chars(std::string_view name, std::size_t max_bytes) {
  std::string kept;
  std::size_t kept_chars = 0;
  for (std::size_t i = 0; i < name.size() && kept_chars < kMaxNameChars;) {
    const DecodedChar c = decode_utf8_at(name, i);
    i += c.length;
    if (is_forbidden(c.value)) continue;
    std::string encoded;
    append_utf8(encoded, c.value);
    if (kept.size() + encoded.size() > max_bytes) break;
    kept += encoded;
    ++kept_chars;
  }
  return kept;
}

std::string_view trim_full_stops(std::string_view text) {
  const std::size_t begin = text.find_first_not_of('.');
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of('.');
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::string sanitize_name(std::string_view name, std::string_view fallback, std::size_t max_bytes) {
  const std::string kept = filter_name_chars(name, max_bytes);
  // Each trim runs once, in this order.
  const std::string_view cleaned = trim_white_space(trim_full_stops(trim_white_space(kept)));
  if (cleaned.find_first_not_of('.') == std::string_view::npos) return std::string(fallback);
  return std::string(cleaned);
}

}  // namespace tamsel::storage
