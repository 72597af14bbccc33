/*
 * Works out where the library database is by asking the file system again on each call; no path is
 * cached. The default path comes first, since making it also creates its folder, and is then
 * resolved through a link if one stands there. get_storage_location keeps both paths because the
 * custom flag comes from comparing them. The first step that fails ends the chain with its
 * message.
 */
#include "storage_location.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <vector>

#include "app_paths.h"
#include "file_ops.h"
#include "path_sameness.h"
#include "utf8_text.h"

namespace tamsel::storage {

namespace {

// readlink(2) for a target of any length.
Result<std::string> read_link_target(const fs::path& link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return fail(os_error(errno));
    // readlink cuts a long target short without an error and adds no terminating zero, so a full
    // buffer may hold only part of it. A target of 255 bytes is accepted at once; one of 256 is
    // read again with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

Result<fs::path> checked_default_database_path() {
  fs::path folder;
  try {
    folder = application_data_dir();
  } catch (const std::exception& e) {
    return fail(std::string("无法读取应用数据目录：") + e.what());
  }
  if (auto made = make_directories(folder); !made) return fail("无法创建应用数据目录：" + made.error().message);
  return Result<fs::path>(folder / std::string(kDatabaseFileName));
}

Result<fs::path> resolve_database_path(const fs::path& default_path) {
  const auto kind = entry_kind(default_path, false);
  if (!kind) return fail("无法读取本地数据库位置：" + kind.error().message);
  if (*kind != EntryKind::kSymlink) return Result<fs::path>(default_path);

  const auto target_text = read_link_target(default_path);
  if (!target_text) return fail("无法读取自定义保存位置：" + target_text.error().message);
  const fs::path target(*target_text);
  // Follows one link, not a chain. A relative target counts from the link's folder, not the
  // working directory: /a/lib.db pointing to ../b/lib.db gives /a/../b/lib.db, dots included.
  if (target.is_absolute() || !default_path.has_parent_path()) return Result<fs::path>(target);
  return Result<fs::path>(default_path.parent_path() / target);
}

Result<fs::path> effective_database_path() {
  auto default_path = checked_default_database_path();
  if (!default_path) return default_path;
  return resolve_database_path(default_path.value());
}

StorageLocation build_storage_location(const fs::path& default_path, const fs::path& effective_path) {
  StorageLocation location;
  location.path = path_text(effective_path);
  location.default_path = path_text(default_path);
  // Compares the native paths, not the texts above, in which different invalid bytes may have
  // become the same U+FFFD.
  location.is_custom = !same_path(effective_path.native(), default_path.native());
  return location;
}

Json storage_location_json(const StorageLocation& location) {
  Json answer = Json::object();
  answer["path"] = location.path;
  answer["defaultPath"] = location.default_path;
  answer["isCustom"] = location.is_custom;
  return answer;
}

Result<StorageLocation> get_storage_location() {
  auto default_path = checked_default_database_path();
  if (!default_path) return fail(default_path.error());
  auto effective = resolve_database_path(default_path.value());
  if (!effective) return fail(effective.error());
  return Result<StorageLocation>(build_storage_location(default_path.value(), effective.value()));
}

}  // namespace tamsel::storage
