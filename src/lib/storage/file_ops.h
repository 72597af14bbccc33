#pragma once
// Thin wrappers over the POSIX calls the storage commands need. Each answers
// 0 or the errno of the failed call, so that the caller can put its own
// message prefix before the system's error text.
// The whole save path: docs/save-path.md.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::storage {

namespace fs = std::filesystem;

// The system's description of an errno value.
std::string os_error_text(int error);

// What stands at a path, with or without following a link there.
enum class EntryKind { kMissing, kRegularFile, kDirectory, kSymlink, kOther };
// kMissing with 0 when nothing is there (ENOENT); any other failure answers its errno.
int entry_kind(const fs::path& path, bool follow_links, EntryKind& kind);

// Creates the folder and every missing folder above it; an existing folder is fine.
int make_directories(const fs::path& path);

// Names in a folder, in the order the system lists them ("." and ".." left out),
// only those `keep` picks when it is given (a chapter folder of thousands of
// files is listed for every chapter write). list_error is set when the folder
// cannot be opened, entry_error when reading the next entry fails.
struct DirectoryListing {
  std::vector<std::string> names;
  int list_error = 0;
  int entry_error = 0;
};
DirectoryListing list_directory(const fs::path& path, const std::function<bool(std::string_view)>& keep = {});

// A temporary name no other write of this process or another one uses at the
// same time: ".<stem>.<pid>-<counter>.tmp".
std::string unique_temp_name(std::string_view stem);

// What a name unique_temp_name made tells: its stem (a view into the name) and the process that
// wrote it. None for any other name.
struct TempName {
  std::string_view stem;
  long long writer_pid = 0;
};
std::optional<TempName> parse_temp_name(std::string_view name);

// Writes `bytes` to a new file (with `permissions`, else 0644), flushes it to
// stable storage and closes it.
int write_new_file_durably(const fs::path& path, std::string_view bytes,
                           std::optional<unsigned> permissions = std::nullopt);

// Writes a file under a temporary name in the same folder, flushes it,
// renames it over `target` and flushes the folder, so readers see the old or
// the new file, never a part, and a power cut after the answer cannot undo
// the rename. A replaced file keeps its permissions. A failed write or rename
// removes its temporary file again. A target that already holds exactly
// these bytes is left as it is.
struct ReplaceError {
  enum class Stage { kWrite, kRename } stage;
  int error;
};
std::optional<ReplaceError> replace_file(const fs::path& target, std::string_view temp_stem,
                                         std::string_view bytes);

// rename(2): replaces an existing file at `to`.
int rename_replacing(const fs::path& from, const fs::path& to);
// Renames only when nothing is at `to` (EEXIST otherwise), without a gap
// between the check and the rename where the file system allows it.
int rename_no_replace(const fs::path& from, const fs::path& to);

int remove_file(const fs::path& path);

// Copies a file's bytes to `to`, creating or truncating it (not flushed).
int copy_file_contents(const fs::path& from, const fs::path& to);

// Opens an existing file for writing without changing it, flushes it to
// stable storage and closes it.
int flush_existing_file(const fs::path& path);

// Whether two files hold the same bytes.
int same_file_contents(const fs::path& a, const fs::path& b, bool& same);

// Size of the file at `path` (following links).
int file_size(const fs::path& path, std::uintmax_t& size);

// Identity of a folder or file, to recognise one reached by another path.
struct FileIdentity {
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
int file_identity(const fs::path& path, FileIdentity& identity);

// symlink(2) and link(2).
int make_symlink(const std::string& target, const fs::path& link);
int add_hard_link(const fs::path& existing, const fs::path& new_name);

// Flushes a folder's entries (after a rename) to stable storage; best effort.
void sync_directory(const fs::path& path);

// Tests watch the folder flushes through this: called after each one with
// the folder (nothing by default).
void set_directory_sync_observer(std::function<void(const fs::path& folder)> observer);

}  // namespace tamsel::storage
