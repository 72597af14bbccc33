#include "file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

namespace tamsel::storage {

namespace {

// Reads up to buffer.size() bytes, retrying after signals; answers the count
// or -1 with errno set.
ssize_t read_some(int fd, std::vector<char>& buffer) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n >= 0 || errno != EINTR) return n;
  }
}

int write_all(int fd, const char* data, std::size_t size) {
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n >= 0)
      written += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
  int fd;
  explicit FileDescriptor(int value) : fd(value) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes now and reports the close's own failure.
  int close_now() {
    const int rc = ::close(fd);
    fd = -1;
    return rc == 0 ? 0 : errno;
  }
};

constexpr std::size_t kCopyBufferBytes = 1 << 20;

}  // namespace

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

DirectoryListing list_directory(const fs::path& path, const std::function<bool(std::string_view)>& keep) {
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
    if (name == "." || name == ".." || (keep && !keep(name))) continue;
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

namespace {

// The decimal digits at the end of `text`, with the count of them.
std::size_t trailing_digits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] >= '0' && text[text.size() - 1 - count] <= '9') ++count;
  return count;
}

}  // namespace

std::optional<TempName> parse_temp_name(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - kSuffix.size());  // "<stem>.<pid>-<counter>"
  const std::size_t counter_digits = trailing_digits(rest);
  if (counter_digits == 0 || counter_digits == rest.size() || rest[rest.size() - counter_digits - 1] != '-')
    return std::nullopt;
  rest.remove_suffix(counter_digits + 1);
  const std::size_t pid_digits = trailing_digits(rest);
  if (pid_digits == 0 || pid_digits > 18 || pid_digits == rest.size() || rest[rest.size() - pid_digits - 1] != '.')
    return std::nullopt;
  TempName temp;
  for (char digit : rest.substr(rest.size() - pid_digits)) temp.writer_pid = temp.writer_pid * 10 + (digit - '0');
  temp.stem = rest.substr(0, rest.size() - pid_digits - 1);
  if (temp.stem.empty()) return std::nullopt;
  return temp;
}

int write_new_file_durably(const fs::path& path, std::string_view bytes, std::optional<unsigned> permissions) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (file.fd < 0) return errno;
  int err = permissions && ::fchmod(file.fd, static_cast<mode_t>(*permissions)) != 0 ? errno : 0;
  if (err == 0) err = write_all(file.fd, bytes.data(), bytes.size());
  if (err == 0 && ::fsync(file.fd) != 0) err = errno;
  const int close_err = file.close_now();
  return err ? err : close_err;
}

namespace {

// Whether `path` is a regular file (not a link) holding exactly `bytes`.
bool regular_file_holds(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) == bytes.size();
  char buffer[64 * 1024];
  std::size_t offset = 0;
  while (same && offset < bytes.size()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0 || offset + static_cast<std::size_t>(got) > bytes.size() ||
        bytes.compare(offset, static_cast<std::size_t>(got), std::string_view(buffer, got)) != 0) {
      same = false;
      break;
    }
    offset += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return same;
}

}  // namespace

std::optional<ReplaceError> replace_file(const fs::path& target, std::string_view temp_stem,
                                         std::string_view bytes) {
  // Opening a long novel syncs every chapter file: the ones already up to
  // date are left alone instead of being written and flushed again.
  if (regular_file_holds(target, bytes)) return std::nullopt;
  const fs::path temp = target.parent_path() / unique_temp_name(temp_stem);
  std::optional<unsigned> permissions;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) permissions = existing.st_mode & 07777;
  if (int err = write_new_file_durably(temp, bytes, permissions)) {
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

int copy_file_contents(const fs::path& from, const fs::path& to) {
  FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return errno;
  FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return errno;
  std::vector<char> buffer(kCopyBufferBytes);
  for (;;) {
    const ssize_t n = read_some(in.fd, buffer);
    if (n < 0) return errno;
    if (n == 0) break;
    if (int err = write_all(out.fd, buffer.data(), static_cast<std::size_t>(n))) return err;
  }
  return out.close_now();
}

int flush_existing_file(const fs::path& path) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (file.fd < 0) return errno;
  const int err = ::fsync(file.fd) == 0 ? 0 : errno;
  const int close_err = file.close_now();
  return err ? err : close_err;
}

int same_file_contents(const fs::path& a, const fs::path& b, bool& same) {
  same = false;
  FileDescriptor first(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
  if (first.fd < 0) return errno;
  FileDescriptor second(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
  if (second.fd < 0) return errno;
  std::vector<char> left(kCopyBufferBytes), right(kCopyBufferBytes);
  for (;;) {
    const ssize_t n = read_some(first.fd, left);
    if (n < 0) return errno;
    // Fill the same count from the second file (reads may come back short).
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(n)) {
      const ssize_t m = ::read(second.fd, right.data() + got, static_cast<std::size_t>(n) - got);
      if (m < 0 && errno == EINTR) continue;
      if (m < 0) return errno;
      if (m == 0) return 0;  // the second file is shorter
      got += static_cast<std::size_t>(m);
    }
    if (std::memcmp(left.data(), right.data(), got) != 0) return 0;
    if (n == 0) {
      char extra;
      ssize_t m;
      do m = ::read(second.fd, &extra, 1);
      while (m < 0 && errno == EINTR);
      if (m < 0) return errno;
      same = m == 0;
      return 0;
    }
  }
}

int file_size(const fs::path& path, std::uintmax_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  size = static_cast<std::uintmax_t>(st.st_size);
  return 0;
}

int file_identity(const fs::path& path, FileIdentity& identity) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  identity = {static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino)};
  return 0;
}

int make_symlink(const std::string& target, const fs::path& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno;
}

int add_hard_link(const fs::path& existing, const fs::path& new_name) {
  return ::link(existing.c_str(), new_name.c_str()) == 0 ? 0 : errno;
}

namespace {
std::function<void(const fs::path&)>& directory_sync_observer() {
  static std::function<void(const fs::path&)> observer;
  return observer;
}
}  // namespace

void sync_directory(const fs::path& path) {
  // An empty parent is the current folder (a bare file name).
  const fs::path folder = path.empty() ? fs::path(".") : path;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (const auto& observer = directory_sync_observer()) observer(folder);
}

void set_directory_sync_observer(std::function<void(const fs::path& folder)> observer) {
  directory_sync_observer() = std::move(observer);
}

}  // namespace tamsel::storage
