#include "novel_folder.h"

#include <chrono>
#include <cstdint>

#include "file_ops.h"
#include "name_sanitizer.h"
#include "path_sameness.h"
#include "stale_temp_files.h"
#include "storage_location.h"
#include "utf8_text.h"

namespace tamsel::storage {

namespace {

using PathResult = Result<fs::path>;
using TextResult = Result<std::string>;

constexpr std::string_view kInfoTempStem = "小说信息";  // the info file's temporary name: ".小说信息.<pid>-<n>.tmp"

std::uint64_t unix_time_millis() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
}

// Whether an entry (a link included) is known to stand at the path.
bool known_to_exist(const fs::path& path) {
  const auto kind = entry_kind(path, false);
  return kind && *kind != EntryKind::kMissing;
}

// Whether the path may hold something; a path that cannot be looked at
// counts, so that the rename that follows reports the real error.
bool maybe_exists(const fs::path& path) {
  const auto kind = entry_kind(path, false);
  return !kind || *kind != EntryKind::kMissing;
}

}  // namespace

std::string novel_folder_name(std::string_view folder_name) {
  return sanitize_name(folder_name, kDefaultNovelFolderName, kMaxNovelFolderNameBytes);
}

std::string novel_info_text(std::string_view novel_name) {
  return "# " + std::string(trim_white_space(novel_name)) + "\n\n由塔姆塞自动管理。\n";
}

PathResult novels_root_dir() {
  auto database = effective_database_path();
  if (!database) return database;
  if (!database.value().has_parent_path()) return fail("无法确定小说保存目录。");
  return PathResult(database.value().parent_path() / std::string(kNovelsRootName));
}

PathResult ensure_novel_files(const fs::path& novels_root, std::string_view folder_name, std::string_view novel_name) {
  const fs::path novel_folder = novels_root / novel_folder_name(folder_name);
  if (auto made = make_directories(novel_folder / std::string(kChapterFolderName)); !made)
    return fail("无法创建小说章节文件夹：" + made.error().message);

  // What a killed write of the info file left behind goes before the next one;
  // a listing that fails part way still hands over the names it read.
  std::vector<std::string> temps;
  static_cast<void>(list_directory(novel_folder, [&temps](std::string_view name) {
    if (name.starts_with('.') && name.ends_with(".tmp")) temps.emplace_back(name);
    return false;
  }));
  remove_stale_temp_files(novel_folder, temps, [](std::string_view stem) { return stem == kInfoTempStem; });

  const auto replaced =
      replace_file(novel_folder / std::string(kInfoFileName), kInfoTempStem, novel_info_text(novel_name));
  if (!replaced) {
    const char* prefix = replaced.error().code == kWriteTempFailed ? "无法写入小说信息：" : "无法更新小说信息：";
    return fail(prefix + replaced.error().message);
  }
  return PathResult(novel_folder);
}

TextResult ensure_novel_folder(std::string_view folder_name, std::string_view novel_name) {
  auto root = novels_root_dir();
  if (!root) return fail(root.error());
  auto folder = ensure_novel_files(root.value(), folder_name, novel_name);
  if (!folder) return fail(folder.error());
  return TextResult(path_text(folder.value()));
}

TextResult rename_novel_folder(std::string_view old_folder_name, std::string_view new_folder_name,
                               std::string_view novel_name) {
  auto root = novels_root_dir();
  if (!root) return fail(root.error());
  if (auto made = make_directories(root.value()); !made) return fail("无法创建小说根目录：" + made.error().message);

  const fs::path old_folder = root.value() / novel_folder_name(old_folder_name);
  const fs::path new_folder = root.value() / novel_folder_name(new_folder_name);
  const bool same = same_path(old_folder.native(), new_folder.native());
  // The target is checked before the old folder is looked at, so a taken
  // name is refused even when there is nothing to move.
  if (!same && known_to_exist(new_folder)) return fail("目标小说文件夹已经存在，请换一个小说名。");

  if (!same && maybe_exists(old_folder)) {
    // Never replaces what might appear at the target meanwhile.
    if (auto renamed = rename_no_replace(old_folder, new_folder); !renamed) {
      if (renamed.error().os_error == EEXIST) return fail("目标小说文件夹已经存在，请换一个小说名。");
      return fail("无法重命名小说文件夹：" + renamed.error().message);
    }
    sync_directory(root.value());  // a power cut must not undo the move
  }

  auto folder = ensure_novel_files(root.value(), new_folder_name, novel_name);
  if (!folder) return fail(folder.error());
  return TextResult(path_text(folder.value()));
}

TextResult archive_novel_folder(std::string_view folder_name) {
  auto root = novels_root_dir();
  if (!root) return fail(root.error());
  const std::string cleaned = novel_folder_name(folder_name);
  const fs::path novel_folder = root.value() / cleaned;

  const auto kind = entry_kind(novel_folder, true);
  if (!kind || *kind == EntryKind::kMissing) return TextResult("");

  const fs::path recycle = root.value().parent_path() / std::string(kRecycleFolderName);
  if (auto made = make_directories(recycle); !made) return fail("无法创建塔姆塞回收站：" + made.error().message);

  const fs::path target = recycle / (cleaned + "-" + std::to_string(unix_time_millis()));
  // An earlier archive of the same name in the same millisecond is never replaced.
  if (auto moved = rename_no_replace(novel_folder, target); !moved)
    return fail("无法把小说移入塔姆塞回收站：" + moved.error().message);
  // Both folders the move changed, so a power cut cannot undo it.
  sync_directory(recycle);
  sync_directory(root.value());
  return TextResult(path_text(target));
}

}  // namespace tamsel::storage
