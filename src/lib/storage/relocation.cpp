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
  return entry_kind(path, follow_links).value_or(EntryKind::kMissing);  // unreadable counts as nothing
}

// Removes a file; a missing one is no failure.
Result<void> remove_temp_database(const fs::path& path) {
  const auto removed = remove_file(path);
  if (!removed && removed.error().os_error != ENOENT) return fail("无法清理临时数据库文件：" + removed.error().message);
  return {};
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
  return storage::file_size(database.string() + "-wal").value_or(0) > 0;
}

// Copies E to W and makes sure W holds the same bytes on stable storage.
Result<void> write_verified_copy(const fs::path& source, const fs::path& copy) {
  if (auto copied = copy_file_contents(source, copy); !copied)
    return fail("复制本地数据库失败：" + copied.error().message);
  const auto size = storage::file_size(copy);
  if (!size) return fail("无法验证数据库副本：" + size.error().message);
  if (*size == 0) return fail("数据库副本为空，已取消迁移。");
  if (auto flushed = flush_existing_file(copy); !flushed)
    return fail("无法安全写入数据库副本：" + flushed.error().message);
  sync_directory(copy.parent_path());
  // Read back after the flush: a copy that differs is never put in place.
  const auto identical = same_file_contents(source, copy);
  if (!identical) return fail("无法验证数据库副本：" + identical.error().message);
  if (!*identical) return fail("数据库副本与原文件不一致，已取消迁移。");
  return {};
}

// The same, leaving no copy behind when it fails (a full disk leaves a part of one).
Result<void> make_verified_copy(const fs::path& source, const fs::path& copy) {
  Result<void> copied = write_verified_copy(source, copy);
  if (!copied) static_cast<void>(remove_file(copy));
  return copied;
}

// Copies the novels folder beside E to the one beside T, moving aside what
// stands at the new place first. A copy that fails part-way is removed again
// and what stood there put back, so no half a folder is left.
Result<void> move_novels_folder(const fs::path& effective, const fs::path& target) {
  if (!effective.has_parent_path() || !target.has_parent_path()) return {};
  const fs::path old_novels = effective.parent_path() / std::string(kNovelsRootName);
  const fs::path new_novels = target.parent_path() / std::string(kNovelsRootName);
  if (same(old_novels, new_novels) || kind_at(old_novels, true) == EntryKind::kMissing) return {};

  std::optional<fs::path> set_aside;
  if (kind_at(new_novels, false) != EntryKind::kMissing) {
    set_aside = target.parent_path() / (std::string(kNovelsRootName) + ".backup-" + std::to_string(unix_seconds()));
    if (auto moved = rename_no_replace(new_novels, *set_aside); !moved)
      return fail("无法备份原小说文件夹：" + moved.error().message);
  }
  Result<void> copied = copy_novel_tree(old_novels, new_novels);
  if (!copied) {
    // Only this copy made the folder at the new place: what stood there was set aside above.
    std::error_code ignored;
    fs::remove_all(new_novels, ignored);
    if (set_aside) static_cast<void>(rename_no_replace(*set_aside, new_novels));
  }
  return copied;
}

// Back to the default path: the copy replaces the link at D in one rename,
// so D never stands empty.
Result<void> move_back(const fs::path& default_path, const fs::path& copy) {
  if (auto renamed = rename_replacing(copy, default_path); !renamed) {
    static_cast<void>(remove_file(copy));
    return fail("恢复默认保存位置失败：" + renamed.error().message);
  }
  sync_directory(default_path.parent_path());
  return {};
}

// Points D at T. The new link is made under a temporary name and renamed over
// D, so D always names a database; a regular file at D is kept as a backup
// (a second name for it where the file system allows, else renamed).
Result<void> link_default_path(const fs::path& default_path, const fs::path& target) {
  const fs::path folder = default_path.parent_path();
  const fs::path temp_link = folder / unique_temp_name("tamsel.linking");
  if (auto linked = make_symlink(target.native(), temp_link); !linked)
    return fail("无法连接新的保存位置：" + linked.error().message);

  std::optional<fs::path> backup;
  bool backup_is_second_name = false;
  const auto at_default = entry_kind(default_path, false);
  // Anything but a link or nothing is kept; an entry that cannot be looked
  // at is kept too, so that nothing is replaced unseen.
  if (!at_default || (*at_default != EntryKind::kSymlink && *at_default != EntryKind::kMissing)) {
    backup = backup_database_path(default_path);
    Result<void> kept = add_hard_link(default_path, *backup);
    backup_is_second_name = kept.has_value();
    if (!kept && kept.error().os_error != EEXIST) kept = rename_no_replace(default_path, *backup);
    if (!kept) {
      static_cast<void>(remove_file(temp_link));
      return fail("无法备份原数据库：" + kept.error().message);
    }
  }

  if (auto renamed = rename_replacing(temp_link, default_path); !renamed) {
    static_cast<void>(remove_file(temp_link));
    if (backup) {
      // Put D back as it was (best effort).
      if (backup_is_second_name)
        static_cast<void>(remove_file(*backup));
      else
        static_cast<void>(rename_no_replace(*backup, default_path));
    }
    return fail("无法连接新的保存位置：" + renamed.error().message);
  }
  sync_directory(folder);
  return {};
}

}  // namespace

fs::path backup_database_path(const fs::path& default_path) {
  return default_path.parent_path() / ("tamsel.backup-" + std::to_string(unix_seconds()) + ".db");
}

namespace {

// `root` is the destination of the whole copy: a destination inside the
// source is not copied into itself.
Result<void> copy_tree(const fs::path& source, const fs::path& destination, const std::optional<FileIdentity>& root) {
  if (kind_at(source, true) == EntryKind::kMissing) return {};
  if (auto made = make_directories(destination); !made) return fail("无法创建小说目录副本：" + made.error().message);
  std::optional<FileIdentity> skip = root;
  if (!skip) {
    if (auto identity = file_identity(destination)) skip = *identity;
  }

  const auto names = list_directory(source);
  if (!names) {
    const char* prefix = names.error().code == kOpenFolderFailed ? "无法读取小说目录：" : "无法读取小说目录项：";
    return fail(prefix + names.error().message);
  }
  for (const std::string& name : *names) {
    const fs::path from = source / name;
    const fs::path to = destination / name;
    const auto kind = entry_kind(from, false);
    if (!kind) return fail("无法读取小说目录项：" + kind.error().message);
    if (*kind == EntryKind::kDirectory) {
      if (skip) {
        const auto identity = file_identity(from);
        if (identity && *identity == *skip) continue;
      }
      if (auto copied = copy_tree(from, to, skip); !copied) return copied;
    } else if (*kind == EntryKind::kRegularFile) {
      if (auto copied = copy_file_contents(from, to); !copied)
        return fail("无法复制章节文件：" + copied.error().message);
    }
    // Links, pipes, sockets and devices are skipped: a pipe would block the copy.
  }
  return {};
}

}  // namespace

Result<void> copy_novel_tree(const fs::path& source, const fs::path& destination) {
  return copy_tree(source, destination, std::nullopt);
}

LocationResult relocate_database(const std::optional<std::string>& destination_directory) {
  auto default_path = checked_default_database_path();
  if (!default_path) return fail(default_path.error());
  const fs::path& d = default_path.value();
  auto effective = resolve_database_path(d);
  if (!effective) return fail(effective.error());
  const fs::path& e = effective.value();

  fs::path t = d;
  if (destination_directory) {
    const auto folder = picked_folder(*destination_directory);
    if (!folder) return fail("请选择一个有效的文件夹。");
    if (inside_novels_folder(*folder, e)) return fail("不能把数据迁移到当前的“小说”文件夹里面，请选择它以外的文件夹。");
    const fs::path data_folder = *folder / std::string(kDataFolderName);
    if (auto made = make_directories(data_folder); !made)
      return fail("无法在所选位置创建“塔姆塞数据”文件夹：" + made.error().message);
    t = data_folder / "tamsel.db";
  }

  if (same(t, e)) return LocationResult(build_storage_location(d, e));
  const bool moving_back = same(t, d);
  if (!moving_back && kind_at(t, true) != EntryKind::kMissing)
    return fail("所选文件夹中已经存在塔姆塞数据库。为避免覆盖，请选择其他文件夹。");

  const fs::path copy =
      moving_back ? d.parent_path() / std::string(kRestoringName) : t.parent_path() / std::string(kRelocatingName);
  if (kind_at(e, true) != EntryKind::kRegularFile) return fail("没有找到当前 SQLite 数据库，请重新打开应用后再试。");
  if (has_unmerged_log(e)) return fail("数据库仍有未写入的日志，请重新打开应用后再试。");

  // The library's lock goes with it: a folder another Tamsel holds is refused before anything is copied.
  LibraryReservation new_place = reserve_library_folder(t.parent_path());
  if (new_place.in_use)
    return fail(moving_back ? "默认保存位置正被另一个塔姆塞使用，请先关闭它再试。"
                            : "所选文件夹正被另一个塔姆塞使用，请选择其他文件夹。");

  if (auto removed = remove_temp_database(copy); !removed) return fail(removed.error());
  if (auto copied = make_verified_copy(e, copy); !copied) return fail(copied.error());
  // From here on a failure removes the copy: the database it was made of is still in place.
  if (auto moved = move_novels_folder(e, t); !moved) {
    static_cast<void>(remove_file(copy));
    return fail(moved.error());
  }

  if (moving_back) {
    if (auto moved = move_back(d, copy); !moved) return fail(moved.error());
  } else {
    if (auto renamed = rename_replacing(copy, t); !renamed) {
      static_cast<void>(remove_file(copy));
      return fail("无法启用新的数据库文件：" + renamed.error().message);
    }
    sync_directory(t.parent_path());
    if (auto linked = link_default_path(d, t); !linked) return fail(linked.error());
  }
  if (new_place.lock) keep_library_folder(std::move(*new_place.lock));

  auto moved = resolve_database_path(d);
  if (!moved) return fail(moved.error());
  return LocationResult(build_storage_location(d, moved.value()));
}

}  // namespace tamsel::storage
