#pragma once
// Where the web view keeps the page's storage and its cache. The page's
// storage (local storage and IndexedDB: preferences, drafts, music) belongs to
// the writer and stays in the data folder; the cache can be thrown away and
// goes to the cache folder, never beside tamsel.db.
#include <filesystem>

namespace tamsel {

struct WebViewFolders {
  std::filesystem::path data;   // application_data_dir() / "webview" / "data"
  std::filesystem::path cache;  // application_cache_dir() / "webview"
};

// The folders for this user, creating neither. Earlier releases kept the cache
// in the data folder (webview/cache beside webview/data): it is moved to the
// cache folder when nothing is there yet, otherwise left alone and no longer
// used. A cache that cannot be moved (another file system, no permission) is
// left behind the same way; nothing here fails the start. Throws like
// application_data_dir() when no folder can be named.
WebViewFolders prepare_web_view_folders();

}  // namespace tamsel
