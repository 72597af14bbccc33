#pragma once
// Where the library database is: the default path in the application folder,
// and the effective path (the target of a link standing there, if any).
#include <filesystem>
#include <string>

#include "outcome.h"
#include "result.h"

namespace tamsel::storage {

struct StorageLocation {
  std::string path;          // the effective database path as text
  std::string default_path;  // the default database path as text
  bool is_custom = false;
};

// The default database path; creates the application folder on every call.
Result<std::filesystem::path> checked_default_database_path();

// The effective path for the default path D: D itself, or the target of a
// symbolic link at D (a relative target is taken from D's folder; whether the
// target exists is not checked).
Result<std::filesystem::path> resolve_database_path(const std::filesystem::path& default_path);

// Default path, then effective path: the two steps every storage command starts with.
Result<std::filesystem::path> effective_database_path();

StorageLocation build_storage_location(const std::filesystem::path& default_path,
                                       const std::filesystem::path& effective_path);

// {path, defaultPath, isCustom}, in this order.
Json storage_location_json(const StorageLocation& location);

Result<StorageLocation> get_storage_location();

}  // namespace tamsel::storage
