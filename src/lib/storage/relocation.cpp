#include "relocation.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <vector>

#include "file_ops.h"
#include "library_lock.h"
#include "novel_folder.h"
#include "path_sameness.h"
#include "utf8_text.h"

namespace tamsel::storage {

namespace {

using LocationResult = Result<StorageLocation>;

constexpr std::string_view kRelocatingName = "tamsel.relocating.db";
constexpr std::string_view kRestoringName = "tamsel.restoring.db";

std::uint64_t unix_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

bool same(const fs::path& a, const fs::path& b) { return same_path(a.native(), b.native()); }

EntryKind kind_at(const fs::path& path, bool follow_links) {
  EntryKind kind{};
  if (entry_kind(path, follow_links, kind) != 0) return EntryKind::kMissing;  // unreadable counts as nothing
  return kind;
}

// Removes a file; a missing one is no failure.
Failure remove_temp_database(const fs::path& path) {
  const int err = remove_file(path);
  if (err != 0 && err != ENOENT) return "无法清理临时数据库文件：" + os_error_text(err);
  return std::nullopt;
}

// The picked folder, or nothing when it is no usable folder. It must be
// absolute: the link at the default path stores it as it is, and a relative
// target would be read from the default path's own folder.
std::optional<fs::path> picked_folder(const std::string& destination) {
  const fs::path folder(std::string(trim_white_space(destination)));
  if (folder.empty() || !folder.is_absolute()) return std::nullopt;
  if (kind_at(folder, true) != EntryKind::kDirectory) return std::nullopt;
  return folder;
}

// A data folder inside the novels folder would be copied into itself and then
// written into by the mirror, so such a folder is refused. Links are followed,
// so another name for a folder inside is refused too.
bool inside_novels_folder(const fs::path& folder, const fs::path& effective) {
  if (!effective.has_parent_path()) return false;
  std::error_code error;
  const fs::path novels = fs::weakly_canonical(effective.parent_path() / std::string(kNovelsRootName), error);
  if (error) return false;
  const fs::path picked = fs::weakly_canonical(folder, error);
  if (error) return false;
  return std::mismatch(novels.begin(), novels.end(), picked.begin(), picked.end()).first == novels.end();
}

// A write-ahead log with content beside the database means the copy would
// miss committed changes; the caller checkpoints and closes first.
bool has_unmerged_log(const fs::path& database) {
  std::uintmax_t size = 0;
  return file_size(database.string() + "-wal", size) == 0 && size > 0;
}

// Copies E to W and makes sure W holds the same bytes on stable storage.
Failure write_verified_copy(const fs::path& source, const fs::path& copy) {
  if (int err = copy_file_contents(source, copy)) return "复制本地数据库失败：" + os_error_text(err);
  std::uintmax_t size = 0;
  if (int err = file_size(copy, size)) return "无法验证数据库副本：" + os_error_text(err);
  if (size == 0) return std::string("数据库副本为空，已取消迁移。");
  if (int err = flush_existing_file(copy)) return "无法安全写入数据库副本：" + os_error_text(err);
  sync_directory(copy.parent_path());
  // Read back after the flush: a copy that differs is never put in place.
  bool identical = false;
  if (int err = same_file_contents(source, copy, identical)) return "无法验证数据库副本：" + os_error_text(err);
  if (!identical) return std::string("数据库副本与原文件不一致，已取消迁移。");
  return std::nullopt;
}

// The same, leaving no copy behind when it fails (a full disk leaves a part of one).
Failure make_verified_copy(const fs::path& source, const fs::path& copy) {
  Failure failure = write_verified_copy(source, copy);
  if (failure) remove_file(copy);
  return failure;
}

// Copies the novels folder beside E to the one beside T, moving aside what
// stands at the new place first. A copy that fails part-way is removed again
// and what stood there put back, so no half a folder is left.
Failure move_novels_folder(const fs::path& effective, const fs::path& target) {
  if (!effective.has_parent_path() || !target.has_parent_path()) return std::nullopt;
  const fs::path old_novels = effective.parent_path() / std::string(kNovelsRootName);
  const fs::path new_novels = target.parent_path() / std::string(kNovelsRootName);
  if (same(old_novels, new_novels) || kind_at(old_novels, true) == EntryKind::kMissing) return std::nullopt;

  std::optional<fs::path> set_aside;
  if (kind_at(new_novels, false) != EntryKind::kMissing) {
    set_aside = target.parent_path() / (std::string(kNovelsRootName) + ".backup-" + std::to_string(unix_seconds()));
    if (int err = rename_no_replace(new_novels, *set_aside)) return "无法备份原小说文件夹：" + os_error_text(err);
  }
  Failure failure = copy_novel_tree(old_novels, new_novels);
  if (failure) {
    // Only this copy made the folder at the new place: what stood there was set aside above.
    std::error_code ignored;
    fs::remove_all(new_novels, ignored);
    if (set_aside) rename_no_replace(*set_aside, new_novels);
  }
  return failure;
}

// Back to the default path: the copy replaces the link at D in one rename,
// so D never stands empty.
Failure move_back(const fs::path& default_path, const fs::path& copy) {
  if (int err = rename_replacing(copy, default_path)) {
    remove_file(copy);
    return "恢复默认保存位置失败：" + os_error_text(err);
  }
  sync_directory(default_path.parent_path());
  return std::nullopt;
}

// Points D at T. The new link is made under a temporary name and renamed over
// D, so D always names a database; a regular file at D is kept as a backup
// (a second name for it where the file system allows, else renamed).
Failure link_default_path(const fs::path& default_path, const fs::path& target) {
  const fs::path folder = default_path.parent_path();
  const fs::path temp_link = folder / unique_temp_name("tamsel.linking");
  if (int err = make_symlink(target.native(), temp_link)) return "无法连接新的保存位置：" + os_error_text(err);

  std::optional<fs::path> backup;
  bool backup_is_second_name = false;
  EntryKind at_default{};
  const int look_err = entry_kind(default_path, false, at_default);
  // Anything but a link or nothing is kept; an entry that cannot be looked
  // at is kept too, so that nothing is replaced unseen.
  if (look_err != 0 || (at_default != EntryKind::kSymlink && at_default != EntryKind::kMissing)) {
    backup = backup_database_path(default_path);
    const int link_err = add_hard_link(default_path, *backup);
    backup_is_second_name = link_err == 0;
    if (link_err != 0) {
      int err = link_err;
      if (link_err != EEXIST) err = rename_no_replace(default_path, *backup);
      if (err != 0) {
        remove_file(temp_link);
        return "无法备份原数据库：" + os_error_text(err);
      }
    }
  }

  if (int err = rename_replacing(temp_link, default_path)) {
    remove_file(temp_link);
    if (backup) {
      // Put D back as it was (best effort).
      if (backup_is_second_name)
        remove_file(*backup);
      else
        rename_no_replace(*backup, default_path);
    }
    return "无法连接新的保存位置：" + os_error_text(err);
  }
  sync_directory(folder);
  return std::nullopt;
}

}  // namespace

fs::path backup_database_path(const fs::path& default_path) {
  return default_path.parent_path() / ("tamsel.backup-" + std::to_string(unix_seconds()) + ".db");
}

namespace {

// `root` is the destination of the whole copy: a destination inside the
// source is not copied into itself.
Failure copy_tree(const fs::path& source, const fs::path& destination, const std::optional<FileIdentity>& root) {
  if (kind_at(source, true) == EntryKind::kMissing) return std::nullopt;
  if (int err = make_directories(destination)) return "无法创建小说目录副本：" + os_error_text(err);
  std::optional<FileIdentity> skip = root;
  if (!skip) {
    FileIdentity identity;
    if (file_identity(destination, identity) == 0) skip = identity;
  }

  const DirectoryListing listing = list_directory(source);
  if (listing.list_error) return "无法读取小说目录：" + os_error_text(listing.list_error);
  if (listing.entry_error) return "无法读取小说目录项：" + os_error_text(listing.entry_error);
  for (const std::string& name : listing.names) {
    const fs::path from = source / name;
    const fs::path to = destination / name;
    EntryKind kind{};
    if (int err = entry_kind(from, false, kind)) return "无法读取小说目录项：" + os_error_text(err);
    if (kind == EntryKind::kDirectory) {
      FileIdentity identity;
      if (skip && file_identity(from, identity) == 0 && identity == *skip) continue;
      if (auto failure = copy_tree(from, to, skip)) return failure;
    } else if (kind == EntryKind::kRegularFile) {
      if (int err = copy_file_contents(from, to)) return "无法复制章节文件：" + os_error_text(err);
    }
    // Links, pipes, sockets and devices are skipped: a pipe would block the copy.
  }
  return std::nullopt;
}

}  // namespace

Failure copy_novel_tree(const fs::path& source, const fs::path& destination) {
  return copy_tree(source, destination, std::nullopt);
}

LocationResult relocate_database(const std::optional<std::string>& destination_directory) {
  auto default_path = checked_default_database_path();
  if (!default_path) return LocationResult::fail(default_path.error());
  const fs::path& d = default_path.value();
  auto effective = resolve_database_path(d);
  if (!effective) return LocationResult::fail(effective.error());
  const fs::path& e = effective.value();

  fs::path t = d;
  if (destination_directory) {
    const auto folder = picked_folder(*destination_directory);
    if (!folder) return LocationResult::fail("请选择一个有效的文件夹。");
    if (inside_novels_folder(*folder, e))
      return LocationResult::fail("不能把数据迁移到当前的“小说”文件夹里面，请选择它以外的文件夹。");
    const fs::path data_folder = *folder / std::string(kDataFolderName);
    if (int err = make_directories(data_folder))
      return LocationResult::fail("无法在所选位置创建“塔姆塞数据”文件夹：" + os_error_text(err));
    t = data_folder / "tamsel.db";
  }

  if (same(t, e)) return LocationResult::ok(build_storage_location(d, e));
  const bool moving_back = same(t, d);
  if (!moving_back && kind_at(t, true) != EntryKind::kMissing)
    return LocationResult::fail("所选文件夹中已经存在塔姆塞数据库。为避免覆盖，请选择其他文件夹。");

  const fs::path copy = moving_back ? d.parent_path() / std::string(kRestoringName)
                                    : t.parent_path() / std::string(kRelocatingName);
  if (kind_at(e, true) != EntryKind::kRegularFile)
    return LocationResult::fail("没有找到当前 SQLite 数据库，请重新打开应用后再试。");
  if (has_unmerged_log(e)) return LocationResult::fail("数据库仍有未写入的日志，请重新打开应用后再试。");

  // The library's lock goes with it: a folder another Tamsel holds is refused before anything is copied.
  LibraryReservation new_place = reserve_library_folder(t.parent_path());
  if (new_place.in_use)
    return LocationResult::fail(moving_back ? "默认保存位置正被另一个塔姆塞使用，请先关闭它再试。"
                                            : "所选文件夹正被另一个塔姆塞使用，请选择其他文件夹。");

  if (auto failure = remove_temp_database(copy)) return LocationResult::fail(*failure);
  if (auto failure = make_verified_copy(e, copy)) return LocationResult::fail(*failure);
  // From here on a failure removes the copy: the database it was made of is still in place.
  if (auto failure = move_novels_folder(e, t)) {
    remove_file(copy);
    return LocationResult::fail(*failure);
  }

  if (moving_back) {
    if (auto failure = move_back(d, copy)) return LocationResult::fail(*failure);
  } else {
    if (int err = rename_replacing(copy, t)) {
      remove_file(copy);
      return LocationResult::fail("无法启用新的数据库文件：" + os_error_text(err));
    }
    sync_directory(t.parent_path());
    if (auto failure = link_default_path(d, t)) return LocationResult::fail(*failure);
  }
  if (new_place.lock) keep_library_folder(std::move(*new_place.lock));

  auto moved = resolve_database_path(d);
  if (!moved) return LocationResult::fail(moved.error());
  return LocationResult::ok(build_storage_location(d, moved.value()));
}

}  // namespace tamsel::storage
