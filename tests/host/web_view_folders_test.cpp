// Where the web view's storage and cache go, and what becomes of a cache that
// an earlier release left in the data folder beside tamsel.db.
#include "web_view_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "test_support.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

// Sets (or, given nullopt, unsets) an environment variable for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WebViewFoldersTest : public ::testing::Test {
 protected:
  testing_support::TempHome home_;  // XDG_DATA_HOME
  const fs::path cache_home_ = home_.root() / "cache-home";
  ScopedEnv cache_env_{"XDG_CACHE_HOME", cache_home_.string()};
  const fs::path web_view_ = home_.root() / "com.tamsel.writer.cn" / "webview";
  const fs::path old_cache_ = web_view_ / "cache";
  const fs::path new_cache_ = cache_home_ / "com.tamsel.writer.cn" / "webview";
};

TEST_F(WebViewFoldersTest, StorageStaysWithTheDataAndTheCacheGoesToTheCacheHome) {
  const WebViewFolders folders = prepare_web_view_folders();
  EXPECT_EQ(folders.data, web_view_ / "data");
  EXPECT_EQ(folders.cache, new_cache_);
  // Naming them creates nothing: the web view makes what it uses.
  EXPECT_FALSE(fs::exists(web_view_));
  EXPECT_FALSE(fs::exists(cache_home_));
}

TEST_F(WebViewFoldersTest, CacheHomeFallsBackToDotCacheInHome) {
  const ScopedEnv home("HOME", (home_.root() / "home").string());
  for (const std::optional<std::string>& value :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"relative/cache"}}) {
    const ScopedEnv cache("XDG_CACHE_HOME", value);
    EXPECT_EQ(prepare_web_view_folders().cache, home_.root() / "home" / ".cache" / "com.tamsel.writer.cn" / "webview")
        << "XDG_CACHE_HOME=" << value.value_or("(unset)");
  }
}

TEST_F(WebViewFoldersTest, AnOldCacheInTheDataFolderIsMovedAndTheStorageIsLeftAlone) {
  write_file(old_cache_ / "WebKitCache" / "Version 16" / "Records" / "entry", "cached");
  write_file(web_view_ / "data" / "localstorage" / "app_tamsel_0.localstorage", "preferences");
  write_file(web_view_.parent_path() / "tamsel.db", "library");

  const WebViewFolders folders = prepare_web_view_folders();

  EXPECT_FALSE(fs::exists(old_cache_));
  EXPECT_EQ(read_file(folders.cache / "WebKitCache" / "Version 16" / "Records" / "entry"), "cached");
  EXPECT_EQ(read_file(folders.data / "localstorage" / "app_tamsel_0.localstorage"), "preferences");
  EXPECT_EQ(read_file(web_view_.parent_path() / "tamsel.db"), "library");
}

TEST_F(WebViewFoldersTest, AnOldCacheIsNeverMixedIntoANewerOne) {
  write_file(old_cache_ / "WebKitCache" / "old-entry", "old");
  write_file(new_cache_ / "WebKitCache" / "new-entry", "new");

  prepare_web_view_folders();

  EXPECT_EQ(read_file(old_cache_ / "WebKitCache" / "old-entry"), "old");  // ignored, not deleted
  EXPECT_FALSE(fs::exists(new_cache_ / "WebKitCache" / "old-entry"));
  EXPECT_EQ(read_file(new_cache_ / "WebKitCache" / "new-entry"), "new");
}

TEST_F(WebViewFoldersTest, ACacheThatCannotBeMovedIsLeftBehindWithoutFailing) {
  write_file(old_cache_ / "entry", "old");
  write_file(cache_home_, "a file where the cache home should be");

  WebViewFolders folders;
  EXPECT_NO_THROW(folders = prepare_web_view_folders());
  EXPECT_EQ(folders.cache, new_cache_);
  EXPECT_EQ(read_file(old_cache_ / "entry"), "old");
}

}  // namespace
}  // namespace tamsel
