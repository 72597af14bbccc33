/*
 * Names the web view's two folders and, before returning them, tries to move a cache out of the
 * data folder, ignoring file system errors from that move.
 */
#include "web_view_folders.h"

#include <system_error>

#include "app_paths.h"

namespace tamsel {

namespace fs = std::filesystem;

WebViewFolders prepare_web_view_folders() {
  const fs::path web_view = application_data_dir() / "webview";
  WebViewFolders folders{web_view / "data", application_cache_dir() / "webview"};

  const fs::path old_cache = web_view / "cache";
  std::error_code ec;
  // Looks at the entries themselves: a link in place of the old cache is not moved, and even a
  // dangling link at the new path blocks the move.
  if (fs::is_directory(fs::symlink_status(old_cache, ec)) && !fs::exists(fs::symlink_status(folders.cache, ec))) {
    fs::create_directories(folders.cache.parent_path(), ec);
    if (!ec) fs::rename(old_cache, folders.cache, ec);
  }
  return folders;
}

}  // namespace tamsel
