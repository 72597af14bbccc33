#pragma once
// What the page asks of the native save dialog and folder picker.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamsel::platform {

struct FileFilter {
  std::string name;                     // e.g. "TXT"
  std::vector<std::string> extensions;  // e.g. {"txt"}, without dots
};

struct SaveDialogOptions {
  std::string title;
  std::string default_path;  // a file name, or a path whose folder opens first
  std::vector<FileFilter> filters;
  bool can_create_directories = true;
};

struct OpenDialogOptions {
  std::string title;
  std::string default_path;  // the folder that opens first
  bool directory = true;
  bool can_create_directories = true;
};

// The chosen path, or nothing when the writer cancelled.
using DialogDone = std::function<void(std::optional<std::string> path)>;

}  // namespace tamsel::platform
