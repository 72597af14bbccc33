#pragma once
// One Markdown file per chapter in the novel's "章节" folder, named by the
// chapter number (position + 1) and the cleaned title.
// The whole save path: docs/save-path.md.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tamsel::storage {

// position + 1 in decimal, zero-filled to at least three characters (a minus
// sign counting among them), then "-": 0 -> "001-", -2 -> "-01-". Computed
// without overflow for every 64-bit position.
std::string chapter_number_prefix(std::int64_t position);

// prefix + cleaned title + ".md", capped so that the whole name fits 255 bytes.
std::string chapter_file_name(std::int64_t position, std::string_view title);

// "# " + trimmed title, an empty line, the trimmed text and a final line feed.
std::string chapter_file_text(std::string_view title, std::string_view content);

// The chapter number a file name of ours stands for: the sign and digits
// before the hyphen (or before ".md"), at least three characters; none for
// any other name. "1234-x.md" is chapter 1234.
std::optional<std::int64_t> numbered_file_prefix(std::string_view file_name);

// The commands.
Result<std::string> sync_chapter_file(std::string_view folder_name, std::string_view novel_name, std::string_view title,
                                      std::string_view content, std::int64_t position);

// One chapter of a batch sync, and a chapter of it whose file could not be synced.
struct ChapterFileInput {
  std::string title;
  std::string content;
  std::int64_t position = 0;
};
struct ChapterFileFailure {
  std::size_t index = 0;  // in the list given
  std::string message;
};

// sync_chapter_file for each chapter of one novel, in the order given and with
// the same rules per file, reading the chapter folder once: its listing is then
// kept up to date with the batch's own writes and removals. A chapter that
// fails is answered among the failures and the batch goes on; a failure for
// the whole novel (its folder, the listing) fails the call.
Result<std::vector<ChapterFileFailure>> sync_chapter_files(std::string_view folder_name, std::string_view novel_name,
                                                           const std::vector<ChapterFileInput>& chapters);
Result<void> delete_chapter_file(std::string_view folder_name, std::int64_t position);
Result<void> prune_chapter_files(std::string_view folder_name, std::int64_t chapter_count);

}  // namespace tamsel::storage
