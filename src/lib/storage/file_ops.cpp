/*
 * Wraps the POSIX file calls of the storage code so that a failure comes back as an Error carrying
 * the errno value, which callers can branch on. Replacing a file is the main path: compare with
 * what is there, write a uniquely named hidden file beside it, flush it, rename it over the
 * target, then flush the folder. That order keeps either the old or the new text complete under
 * the target name if the process stops half-way. Temporary names can be parsed back into stem and
 * process id, so leftovers of killed writers are recognisable. State shared between calls is
 * limited to the name counter and the directory sync observer.
 */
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

// The failure of the system call that just failed, from errno.
Unexpected<Error> failed_call() { return fail(os_error(errno)); }

// 0 answers success, anything else is the errno of a failure.
Result<void> from_errno(int error) {
  if (error == 0) return {};
  return fail(os_error(error));
}

// One write may take fewer bytes than asked, so the loop goes on from `written`; a signal before
// any byte was taken simply repeats the call.
Result<void> write_all(int fd, const char* data, std::size_t size) {
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n >= 0)
      written += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      return failed_call();
  }
  return {};
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
  // -1 means nothing to close: either the open failed or close_now has run.
  int fd;
  explicit FileDescriptor(int value) : fd(value) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Closes now and reports the close's own failure.
  Result<void> close_now() {
    const int rc = ::close(fd);
    // Cleared even when the close failed, since Linux has released the number by then; a second
    // close from the destructor could hit a descriptor opened meanwhile by another thread.
    fd = -1;
    if (rc != 0) return failed_call();
    return {};
  }
};

constexpr std::size_t kCopyBufferBytes = 1 << 20;

}  // namespace

std::string os_error_text(int error) { return std::generic_category().message(error); }

// `code` names the step that failed and `error` keeps the raw number, so chapter_files.cpp can
// choose its message by the first and ignore ENOENT by the second.
Error os_error(int error, std::string code) { return Error{std::move(code), os_error_text(error), error}; }

// Missing is an answer here, not a failure, but only for ENOENT; a path that cannot be looked at
// for another reason fails. With `follow_links` a link whose target is gone counts as missing and
// kSymlink never comes back.
Result<EntryKind> entry_kind(const fs::path& path, bool follow_links) {
  struct stat st {};
  const int rc = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) {
    if (errno == ENOENT) return EntryKind::kMissing;
    return failed_call();
  }
  if (S_ISREG(st.st_mode)) return EntryKind::kRegularFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(st.st_mode)) return EntryKind::kSymlink;
  return EntryKind::kOther;
}

namespace {
bool is_folder(const fs::path& path) {
  const auto kind = entry_kind(path, true);
  return kind && *kind == EntryKind::kDirectory;
}
}  // namespace

Result<void> make_directories(const fs::path& path) {
  // Ends the recursion at the first ancestor that exists; a link to a folder is good enough.
  if (path.empty() || is_folder(path)) return {};
  const fs::path parent = path.parent_path();
  // The root is its own parent, so without the second test the recursion would not end there.
  if (!parent.empty() && parent != path) {
    if (auto made = make_directories(parent); !made) return made;
  }
  if (::mkdir(path.c_str(), 0755) == 0) return {};
  const int err = errno;
  // Another writer may have made it meanwhile; only a folder satisfies us.
  if (err == EEXIST && is_folder(path)) return {};
  return from_errno(err);
}

Result<std::vector<std::string>> list_directory(const fs::path& path,
                                                const std::function<bool(std::string_view)>& keep) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return fail(os_error(errno, kOpenFolderFailed));
  for (;;) {
    // readdir answers null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      const int err = errno;
      ::closedir(dir);
      if (err != 0) return fail(os_error(err, kReadEntryFailed));
      return names;
    }
    // Points into the entry, which the next readdir may overwrite: `keep` must copy a name it
    // wants to hold on to.
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (keep && !keep(name))) continue;
    names.emplace_back(name);
  }
}

std::string unique_temp_name(std::string_view stem) {
  // The counter separates names within one process, also between threads, and the process id
  // separates running processes. Stem "001-writing" in process 4242 gives
  // ".001-writing.4242-0.tmp" first, then "-1".
  static std::atomic<unsigned long long> counter{0};
  return "." + std::string(stem) + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
         ".tmp";
}

namespace {

// The decimal digits at the end of `text`, with the count of them.
std::size_t trailing_digits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && text[text.size() - 1 - count] >= '0' && text[text.size() - 1 - count] <= '9') ++count;
  return count;
}

}  // namespace

// Reads unique_temp_name backwards, from the end, because the stem may itself contain dots,
// hyphens and digits. ".001-writing.4242-0.tmp" loses its dot and suffix, then "-0", then ".4242",
// which leaves the stem "001-writing".
std::optional<TempName> parse_temp_name(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - kSuffix.size());  // "<stem>.<pid>-<counter>"
  const std::size_t counter_digits = trailing_digits(rest);
  if (counter_digits == 0 || counter_digits == rest.size() || rest[rest.size() - counter_digits - 1] != '-')
    return std::nullopt;
  rest.remove_suffix(counter_digits + 1);
  const std::size_t pid_digits = trailing_digits(rest);
  // At most 18 digits, so the number built below stays under the signed 64-bit limit.
  if (pid_digits == 0 || pid_digits > 18 || pid_digits == rest.size() || rest[rest.size() - pid_digits - 1] != '.')
    return std::nullopt;
  TempName temp;
  for (char digit : rest.substr(rest.size() - pid_digits)) temp.writer_pid = temp.writer_pid * 10 + (digit - '0');
  temp.stem = rest.substr(0, rest.size() - pid_digits - 1);
  if (temp.stem.empty()) return std::nullopt;
  return temp;
}

Result<void> write_new_file_durably(const fs::path& path, std::string_view bytes, std::optional<unsigned> permissions) {
  // O_EXCL makes an existing file a failure instead of overwriting it.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (file.fd < 0) return failed_call();
  // Permissions go on before any byte is written, so the text is not readable under wider ones
  // meanwhile; fchmod also sets them exactly, where the mode given to open is cut by the umask.
  Result<void> written =
      from_errno(permissions && ::fchmod(file.fd, static_cast<mode_t>(*permissions)) != 0 ? errno : 0);
  if (written) written = write_all(file.fd, bytes.data(), bytes.size());
  if (written && ::fsync(file.fd) != 0) written = failed_call();
  // Closed whatever happened before; the earliest failure is the one answered, and a failed close
  // counts only after a good write and flush.
  Result<void> closed = file.close_now();
  return written ? closed : written;
}

namespace {

// Whether `path` is a regular file (not a link) holding exactly `bytes`.
bool regular_file_holds(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // A different size settles it without reading any content.
  bool same =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == bytes.size();
  char buffer[64 * 1024];
  std::size_t offset = 0;
  while (same && offset < bytes.size()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // An early end, a file that grew or a failed read all count as different, which costs
    // replace_file no more than a rewrite.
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

Result<void> replace_file(const fs::path& target, std::string_view temp_stem, std::string_view bytes) {
  // Opening a long novel syncs every chapter file: the ones already up to
  // date are left alone instead of being written and flushed again.
  if (regular_file_holds(target, bytes)) return {};
  // In the target's own folder, because rename cannot cross file systems.
  const fs::path temp = target.parent_path() / unique_temp_name(temp_stem);
  std::optional<unsigned> permissions;
  struct stat existing {};
  // The new file takes over the mode of the one it replaces, since the rename puts a new inode
  // under the name.
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) permissions = existing.st_mode & 07777;
  if (auto written = write_new_file_durably(temp, bytes, permissions); !written) {
    ::unlink(temp.c_str());
    // Built from the number saved in the error, as the unlink above may have changed errno.
    return fail(os_error(written.error().os_error, kWriteTempFailed));
  }
  if (auto renamed = rename_replacing(temp, target); !renamed) {
    ::unlink(temp.c_str());
    return fail(os_error(renamed.error().os_error, kRenameTempFailed));
  }
  // Comes after the rename because the new name lives in the folder: without this flush a power
  // cut could bring the old entry back.
  sync_directory(target.parent_path());
  return {};
}

Result<void> rename_replacing(const fs::path& from, const fs::path& to) {
  return from_errno(::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

Result<void> rename_no_replace(const fs::path& from, const fs::path& to) {
  // The kernel checks and renames in one step, so a file created at `to` by someone else at that
  // moment is not lost.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int err = errno;
  if (err != EINVAL && err != ENOSYS) return from_errno(err);
  // File systems without the flag: check, then rename.
  const auto kind = entry_kind(to, false);
  // Links are not followed, so even a dangling link at `to` counts as taken.
  if (!kind) return fail(kind.error());
  if (*kind != EntryKind::kMissing) return from_errno(EEXIST);
  return rename_replacing(from, to);
}

Result<void> remove_file(const fs::path& path) { return from_errno(::unlink(path.c_str()) == 0 ? 0 : errno); }

// Overwrites `to` if it exists and does not flush it; flush_existing_file is the separate step for
// that. A failure part-way leaves `to` incomplete.
Result<void> copy_file_contents(const fs::path& from, const fs::path& to) {
  FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return failed_call();
  FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return failed_call();
  std::vector<char> buffer(kCopyBufferBytes);
  for (;;) {
    const ssize_t n = read_some(in.fd, buffer);
    if (n < 0) return failed_call();
    if (n == 0) break;
    if (auto written = write_all(out.fd, buffer.data(), static_cast<std::size_t>(n)); !written) return written;
  }
  return out.close_now();
}

Result<void> flush_existing_file(const fs::path& path) {
  // Opened without O_TRUNC, so the content stays as it is.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  if (file.fd < 0) return failed_call();
  const Result<void> flushed = from_errno(::fsync(file.fd) == 0 ? 0 : errno);
  Result<void> closed = file.close_now();
  return flushed ? closed : flushed;
}

// Compares block by block at the pace of the first file. With 3 bytes against 5 that start alike,
// the first round matches, the next reads 0 from the first file, and the extra byte found in the
// second answers false.
Result<bool> same_file_contents(const fs::path& a, const fs::path& b) {
  FileDescriptor first(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
  if (first.fd < 0) return failed_call();
  FileDescriptor second(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
  if (second.fd < 0) return failed_call();
  std::vector<char> left(kCopyBufferBytes), right(kCopyBufferBytes);
  for (;;) {
    const ssize_t n = read_some(first.fd, left);
    if (n < 0) return failed_call();
    // Fill the same count from the second file (reads may come back short).
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(n)) {
      const ssize_t m = ::read(second.fd, right.data() + got, static_cast<std::size_t>(n) - got);
      if (m < 0 && errno == EINTR) continue;
      if (m < 0) return failed_call();
      if (m == 0) return false;  // the second file is shorter
      got += static_cast<std::size_t>(m);
    }
    if (std::memcmp(left.data(), right.data(), got) != 0) return false;
    // The first file has ended; the two are equal only if the second has nothing left either.
    if (n == 0) {
      char extra;
      ssize_t m;
      do m = ::read(second.fd, &extra, 1);
      while (m < 0 && errno == EINTR);
      if (m < 0) return failed_call();
      return m == 0;
    }
  }
}

Result<std::uintmax_t> file_size(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed_call();
  return static_cast<std::uintmax_t>(st.st_size);
}

// Device and inode together name one file, so two hard links to it, or a link and its target, give
// equal identities.
Result<FileIdentity> file_identity(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return failed_call();
  return FileIdentity{static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino)};
}

// `target` is stored as text and need not exist; a relative one is resolved from the folder of
// `link`. An existing `link` fails with EEXIST.
Result<void> make_symlink(const std::string& target, const fs::path& link) {
  return from_errno(::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno);
}

// Fails with EEXIST rather than replacing `new_name`, and with EXDEV across file systems.
Result<void> add_hard_link(const fs::path& existing, const fs::path& new_name) {
  return from_errno(::link(existing.c_str(), new_name.c_str()) == 0 ? 0 : errno);
}

namespace {
std::function<void(const fs::path&)>& directory_sync_observer() {
  static std::function<void(const fs::path&)> observer;
  return observer;
}
}  // namespace

// Best effort: a folder that cannot be opened or flushed is not reported, so replace_file still
// answers success once its rename is done.
void sync_directory(const fs::path& path) {
  // An empty parent is the current folder (a bare file name).
  const fs::path folder = path.empty() ? fs::path(".") : path;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  // Told of every call, even when the folder could not be opened; an empty observer turns this
  // off.
  if (const auto& observer = directory_sync_observer()) observer(folder);
}

void set_directory_sync_observer(std::function<void(const fs::path& folder)> observer) {
  directory_sync_observer() = std::move(observer);
}

}  // namespace tamsel::storage
