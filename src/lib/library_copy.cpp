/*
 * Copies an open SQLite database into a temporary file in the target folder, flushes it, and gives
 * it its lasting name at the end, so a file under that name is a finished copy. A failure on the
 * way goes through one exit that removes the temporary file and its journal and passes the reason
 * on.
 */
#include "library_copy.h"

#include <cerrno>
#include <chrono>

#include "storage/file_ops.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

namespace fs = std::filesystem;

std::string unix_seconds_text() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return std::to_string(seconds > 0 ? seconds : 0);
}

// The database pages of `source` into a new file at `copy`; a failure's message is SQLite's reason.
Result<void> write_pages(sqlite3* source, const fs::path& copy) {
  sqlite3* target = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string reason = target ? sqlite3_errmsg(target) : "out of memory";
    // A failed open can still hand back a connection that must be closed; its message is copied
    // first because closing frees it.
    sqlite3_close(target);
    return fail(std::move(reason));
  }
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  // A step of -1 copies all remaining pages at once. When init answers null, its error is on the
  // target connection, not on the source.
  int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
  // Finish must follow a failed step too, to release the backup; its own error counts only when
  // the step had reached SQLITE_DONE.
  if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE) rc = sqlite3_errcode(target);
  std::string reason = rc == SQLITE_DONE ? "" : sqlite3_errmsg(target);
  if (sqlite3_close(target) != SQLITE_OK && reason.empty()) reason = "close";
  if (!reason.empty()) return fail(std::move(reason));
  return {};
}

}  // namespace

Result<fs::path> keep_library_copy(sqlite3* db, const fs::path& folder) {
  const fs::path temp = folder / storage::unique_temp_name("tamsel.replaced");
  const auto give_up = [&](std::string reason) {
    static_cast<void>(storage::remove_file(temp));
    static_cast<void>(storage::remove_file(temp.string() + "-journal"));
    return fail(std::move(reason));
  };
  if (auto written = write_pages(db, temp); !written) return give_up("无法写入作品库副本：" + written.error().message);
  if (auto flushed = storage::flush_existing_file(temp); !flushed)
    return give_up("无法安全写入作品库副本：" + flushed.error().message);
  const std::string stem = "tamsel.replaced-" + unix_seconds_text();
  // Never over another file: a second copy in the same second takes a number.
  for (int n = 1; n <= 100; ++n) {
    const fs::path kept = folder / (n == 1 ? stem + ".db" : stem + "-" + std::to_string(n) + ".db");
    const auto renamed = storage::rename_no_replace(temp, kept);
    // Only a taken name leads to another try, with the temporary file still in place: after
    // tamsel.replaced-50.db comes tamsel.replaced-50-2.db.
    if (!renamed && renamed.error().os_error == EEXIST) continue;
    if (!renamed) return give_up("无法保存作品库副本：" + renamed.error().message);
    storage::sync_directory(folder);
    return kept;
  }
  return give_up("无法保存作品库副本：" + storage::os_error_text(EEXIST));
}

}  // namespace tamsel
