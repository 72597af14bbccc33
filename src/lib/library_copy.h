#pragma once
// A copy of the library as an open connection sees it, written to a file of
// its own: what a window keeps of its library when the file it had open was
// replaced under it, and so will be gone once the connection closes.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

#include "result.h"

namespace tamsel {

// Writes what `db` holds (the write-ahead log included) to a new file
// "tamsel.replaced-<unix seconds>.db" in `folder`, flushed to stable storage.
// Answers its path, or the reason in Chinese; nothing is left on a failure.
Result<std::filesystem::path> keep_library_copy(sqlite3* db, const std::filesystem::path& folder);

}  // namespace tamsel
