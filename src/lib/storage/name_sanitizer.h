#pragma once
// Turns a name that comes from the writer (a novel's folder name, a chapter
// title) into one safe path component. Names are never refused.
#include <cstddef>
#include <string>
#include <string_view>

namespace tamsel::storage {

inline constexpr std::string_view kDefaultNovelFolderName = "未命名小说";
inline constexpr std::string_view kDefaultChapterTitle = "未命名章节";

// Linux limits one file name to 255 bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// Control characters, the bidirectional controls U+202A to U+202E and U+2066
// to U+2069, and the nine ASCII characters / \ : * ? " < > | are dropped; at
// most 80 characters (and at most max_bytes bytes, cut at a character
// boundary) are kept; then white space, full stops and white space again are
// trimmed at both ends. An empty result, or one of full stops alone, gives
// `fallback`.
std::string sanitize_name(std::string_view name, std::string_view fallback, std::size_t max_bytes = kMaxFileNameBytes);

}  // namespace tamsel::storage
