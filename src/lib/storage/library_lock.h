#pragma once
// One process writes a library at a time. The library folder (the folder of
// the effective tamsel.db, which also holds its novels folder) is held with an
// exclusive flock for as long as the process runs, so a second process that
// reaches the same tamsel.db (another build, another binary, another desktop
// session) is refused instead of writing into it unseen.
//
// The folder itself is locked, not a lock file of our own: nothing is added to
// the writer's folder, a refused start leaves it exactly as it was, and a
// killed process lets go together with its last descriptor.
#include <filesystem>
#include <optional>

#include "file_ops.h"

namespace tamsel::storage {

struct LibraryReservation;

// An exclusive lock on one folder, let go when it is destroyed.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  friend LibraryReservation reserve_library_folder(const std::filesystem::path& folder);
  int fd_ = -1;
  FileIdentity folder_;
};

// What reserving a library folder found. `in_use`: another process holds it.
// Otherwise `lock` is the new lock to keep, or none when this process holds
// the folder already or the folder cannot be locked (a folder that is not
// there, which opening the database reports itself; a file system without
// locks, written to standard error and otherwise let be).
struct LibraryReservation {
  bool in_use = false;
  std::optional<FolderLock> lock;
};
LibraryReservation reserve_library_folder(const std::filesystem::path& folder);

// Makes `lock` the library lock of this process; the folder held before is let go.
void keep_library_folder(FolderLock lock);

// reserve_library_folder, then keep_library_folder: false when another process holds the folder.
bool hold_library_folder(const std::filesystem::path& folder);

}  // namespace tamsel::storage
