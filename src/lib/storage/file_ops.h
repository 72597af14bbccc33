#pragma once
// Thin wrappers over the POSIX calls the storage commands need. A failure's
// Error carries the errno of the failed call and the system's text for it as
// its message, so that the caller can put its own message prefix before it.
// The whole save path: docs/save-path.md.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tamsel::storage {

namespace fs = std::filesystem;

// The system's description of an errno value.
std::string os_error_text(int error);

// The Error of a failed system call: its errno, its text as the message and `code` (empty unless
// the caller must tell the step apart).
Error os_error(int error, std::string code = {});

// Codes of the steps that list_directory and replace_file tell apart.
inline constexpr const char* kOpenFolderFailed = "OPEN_FOLDER_FAILED";
inline constexpr const char* kReadEntryFailed = "READ_ENTRY_FAILED";
inline constexpr const char* kWriteTempFailed = "WRITE_TEMP_FAILED";
inline constexpr const char* kRenameTempFailed = "RENAME_TEMP_FAILED";

// What stands at a path, with or without following a link there.
enum class EntryKind { kMissing, kRegularFile, kDirectory, kSymlink, kOther };
// kMissing when nothing is there (ENOENT); any other failure answers its errno.
Result<EntryKind> entry_kind(const fs::path& path, bool follow_links);

// Creates the folder and every missing folder above it; an existing folder is fine.
Result<void> make_directories(const fs::path& path);

// Names in a folder, in the order the system lists them ("." and ".." left out),
// only those `keep` picks when it is given (a chapter folder of thousands of
// files is listed for every chapter write). The error's code is kOpenFolderFailed
// when the folder cannot be opened, kReadEntryFailed when reading the next entry fails.
Result<std::vector<std::string>> list_directory(const fs::path& path,
                                                const std::function<bool(std::string_view)>& keep = {});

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
Result<void> write_new_file_durably(const fs::path& path, std::string_view bytes,
                                    std::optional<unsigned> permissions = std::nullopt);

// Writes a file under a temporary name in the same folder, flushes it,
// renames it over `target` and flushes the folder, so readers see the old or
// the new file, never a part, and a power cut after the answer cannot undo
// the rename. A replaced file keeps its permissions. A failed write or rename
// removes its temporary file again. A target that already holds exactly
// these bytes is left as it is. The error's code tells the step: kWriteTempFailed or
// kRenameTempFailed.
Result<void> replace_file(const fs::path& target, std::string_view temp_stem, std::string_view bytes);

// rename(2): replaces an existing file at `to`.
Result<void> rename_replacing(const fs::path& from, const fs::path& to);
// Renames only when nothing is at `to` (EEXIST otherwise), without a gap
// between the check and the rename where the file system allows it.
Result<void> rename_no_replace(const fs::path& from, const fs::path& to);

Result<void> remove_file(const fs::path& path);

// Copies a file's bytes to `to`, creating or truncating it (not flushed).
Result<void> copy_file_contents(const fs::path& from, const fs::path& to);

// Opens an existing file for writing without changing it, flushes it to
// stable storage and closes it.
Result<void> flush_existing_file(const fs::path& path);

// Whether two files hold the same bytes.
Result<bool> same_file_contents(const fs::path& a, const fs::path& b);

// Size of the file at `path` (following links).
Result<std::uintmax_t> file_size(const fs::path& path);

// Identity of a folder or file, to recognise one reached by another path.
struct FileIdentity {
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
Result<FileIdentity> file_identity(const fs::path& path);

// symlink(2) and link(2).
Result<void> make_symlink(const std::string& target, const fs::path& link);
Result<void> add_hard_link(const fs::path& existing, const fs::path& new_name);

// Flushes a folder's entries (after a rename) to stable storage; best effort.
void sync_directory(const fs::path& path);

// Tests watch the folder flushes through this: called after each one with
// the folder (nothing by default).
void set_directory_sync_observer(std::function<void(const fs::path& folder)> observer);

}  // namespace tamsel::storage
