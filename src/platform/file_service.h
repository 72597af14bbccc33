#pragma once
// Writing a file the writer picked. The page names the path, so the host
// writes only where its own save dialog answered in this run.
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "result.h"

namespace tamsel::platform {

// Paths that the save dialog returned in this run. Thread-safe.
class SavePathGrants {
 public:
  void grant(const std::filesystem::path& path);
  bool granted(const std::filesystem::path& path) const;

 private:
  static std::filesystem::path key(const std::filesystem::path& path);
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> paths_;
};

// Decodes standard Base64 (padding optional, no white space). Nothing when
// the text is not Base64.
std::optional<std::string> decode_base64(std::string_view text);

// Replaces `path` with `bytes` through the storage layer's durable replace
// (a temporary file beside it, renamed into place, the folder flushed), so a
// failed write leaves the old file whole. The error's message is the text the page is told.
Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tamsel::platform
