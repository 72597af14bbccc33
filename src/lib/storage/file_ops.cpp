#include "file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

namespace tamsel::storage {

std::string os_error_text(int error) { return std::generic_category().message(error); }

int entry_kind(const fs::path& path, bool follow_links, EntryKind& kind) {
  struct stat st {};
  const int rc = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) {
    kind = EntryKind::kMissing;
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISREG(st.st_mode))
    kind = EntryKind::kRegularFile;
  else if (S_ISDIR(st.st_mode))
    kind = EntryKind::kDirectory;
  else if (S_ISLNK(st.st_mode))
    kind = EntryKind::kSymlink;
  else
    kind = EntryKind::kOther;
  return 0;
}

int make_directories(const fs::path& path) {
  if (path.empty()) return 0;
  EntryKind kind{};
  if (entry_kind(path, true, kind) == 0 && kind == EntryKind::kDirectory) return 0;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path) {
    if (int err = make_directories(parent)) return err;
  }
  if (::mkdir(path.c_str(), 0755) == 0) return 0;
  const int err = errno;
  // Another writer may have made it meanwhile; only a folder satisfies us.
  if (err == EEXIST && entry_kind(path, true, kind) == 0 && kind == EntryKind::kDirectory) return 0;
  return err;
}

DirectoryListing list_directory(const fs::path& path) {
  DirectoryListing listing;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    listing.list_error = errno;
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      listing.entry_error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    listing.names.emplace_back(name);
  }
  ::closedir(dir);
  return listing;
}

std::string unique_temp_name(std::string_view stem) {
  static std::atomic<unsigned long long> counter{0};
  return "." + std::string(stem) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

int write_new_file_durably(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = 0;
  for (std::size_t written = 0; written < bytes.size() && err == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n >= 0)
      written += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

std::optional<ReplaceError> replace_file(const fs::path& target, std::string_view temp_stem,
                                         std::string_view bytes) {
  const fs::path temp = target.parent_path() / unique_temp_name(temp_stem);
  if (int err = write_new_file_durably(temp, bytes)) {
    ::unlink(temp.c_str());
    return ReplaceError{ReplaceError::Stage::kWrite, err};
  }
  if (int err = rename_replacing(temp, target)) {
    ::unlink(temp.c_str());
    return ReplaceError{ReplaceError::Stage::kRename, err};
  }
  sync_directory(target.parent_path());
  return std::nullopt;
}

int rename_replacing(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // File systems without the flag: check, then rename.
  EntryKind kind{};
  if (const int stat_err = entry_kind(to, false, kind)) return stat_err;
  if (kind != EntryKind::kMissing) return EEXIST;
  return rename_replacing(from, to);
}

int remove_file(const fs::path& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

void sync_directory(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace tamsel::storage
