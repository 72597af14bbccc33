#pragma once
// The novels folder beside the database: one folder per novel holding the
// info file and the chapter folder. Deleted novels move to the recycle folder.
#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace tamsel::storage {

inline constexpr std::string_view kNovelsRootName = "小说";
inline constexpr std::string_view kChapterFolderName = "章节";
inline constexpr std::string_view kInfoFileName = "小说信息.md";
inline constexpr std::string_view kRecycleFolderName = "塔姆塞回收站";

// Leaves room for "-" and a millisecond stamp of up to 20 digits, so that the
// archived name of a folder stays within the 255-byte limit too.
inline constexpr std::size_t kMaxNovelFolderNameBytes = 255 - 1 - 20;

// The cleaned folder name of a novel ("未命名小说" when nothing is left).
std::string novel_folder_name(std::string_view folder_name);

// "# " + the trimmed novel name, an empty line, "由塔姆塞自动管理。".
std::string novel_info_text(std::string_view novel_name);

// The "小说" folder beside the effective database file; not created here.
Result<std::filesystem::path> novels_root_dir();

// Creates the novel's chapter folder (and every folder above it) and
// rewrites its info file; answers the novel folder.
Result<std::filesystem::path> ensure_novel_files(const std::filesystem::path& novels_root, std::string_view folder_name,
                                                 std::string_view novel_name);

// The commands. Each answers a path as text, or the writer-facing message.
Result<std::string> ensure_novel_folder(std::string_view folder_name, std::string_view novel_name);
Result<std::string> rename_novel_folder(std::string_view old_folder_name, std::string_view new_folder_name,
                                        std::string_view novel_name);
// Answers the empty string when the novel has no folder.
Result<std::string> archive_novel_folder(std::string_view folder_name);

}  // namespace tamsel::storage
