#pragma once
// Moves the library database (and the novels folder beside it) into a data
// folder inside a folder the writer picked, or back to the default path.
// The default path then holds a symbolic link to the moved file, so the SQL
// service keeps opening the same path.
#include <filesystem>
#include <optional>
#include <string>

#include "result.h"
#include "storage_location.h"

namespace tamsel::storage {

inline constexpr std::string_view kDataFolderName = "塔姆塞数据";

// No destination moves the database back to the default path. The caller
// has checkpointed the write-ahead log and closed the database first. The
// process's library lock moves to the new folder with a successful move.
Result<StorageLocation> relocate_database(const std::optional<std::string>& destination_directory);

// Copies a folder tree; links and entries that are neither folders nor
// regular files are skipped. A missing source is no failure.
Result<void> copy_novel_tree(const std::filesystem::path& source, const std::filesystem::path& destination);

// "tamsel.backup-<unix seconds>.db" beside the default path.
std::filesystem::path backup_database_path(const std::filesystem::path& default_path);

}  // namespace tamsel::storage
