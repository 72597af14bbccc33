#include "library_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <mutex>

#include "utf8_text.h"

namespace tamsel::storage {

namespace {

// The lock this process keeps on its library folder.
struct ProcessLibraryLock {
  std::mutex mutex;
  FolderLock lock;
};

ProcessLibraryLock& process_lock() {
  static auto* held = new ProcessLibraryLock();  // lives as long as the process: never let go at exit
  return *held;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the flock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), folder_(other.folder_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    folder_ = other.folder_;
    other.fd_ = -1;
  }
  return *this;
}

LibraryReservation reserve_library_folder(const std::filesystem::path& folder) {
  LibraryReservation reservation;
  // Close-on-exec: a program the app starts (a browser for a link) must not keep the library held.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return reservation;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return reservation;
  }
  FolderLock lock;
  lock.fd_ = fd;
  lock.folder_ = {static_cast<std::uintmax_t>(info.st_dev), static_cast<std::uintmax_t>(info.st_ino)};

  ProcessLibraryLock& held = process_lock();
  std::lock_guard guard(held.mutex);
  // Locks of two descriptors conflict even within one process: the folder held already is not locked twice.
  if (held.lock.fd_ >= 0 && held.lock.folder_ == lock.folder_) return reservation;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    reservation.lock = std::move(lock);
    return reservation;
  }
  const int err = errno;
  if (err == EWOULDBLOCK) {
    reservation.in_use = true;
  } else {
    std::cerr << "library_lock_unavailable: " << path_text(folder) << ": " << os_error_text(err) << '\n';
  }
  return reservation;
}

void keep_library_folder(FolderLock lock) {
  ProcessLibraryLock& held = process_lock();
  std::lock_guard guard(held.mutex);
  held.lock = std::move(lock);  // the folder held before is let go here, after the new one is held
}

bool hold_library_folder(const std::filesystem::path& folder) {
  LibraryReservation reservation = reserve_library_folder(folder);
  if (reservation.in_use) return false;
  if (reservation.lock) keep_library_folder(std::move(*reservation.lock));
  return true;
}

}  // namespace tamsel::storage
