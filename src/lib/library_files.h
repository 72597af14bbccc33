#pragma once
// Which files the SQL service has open for the library, and whether the
// library's path still leads to them. A sync tool, a restore from a backup or
// a move by hand may put another file at the path (or point the link at the
// default path elsewhere) while the app runs: the writes would then go into a
// file no one sees any more, and the write-ahead log left beside the path
// belongs to the old file. SQLite finds a log by its name only and would
// replay it onto whatever database stands there at the next start, so each
// start notes the files it opened, and the next one sets aside a log that
// belongs to a database no longer there.
#include <sqlite3.h>

#include <filesystem>
#include <optional>

#include "storage/file_ops.h"

namespace tamsel {

struct OpenLibraryFiles {
  std::filesystem::path database;              // as SQLite opened it (links resolved)
  storage::FileIdentity database_file;         // none (0, 0) when it was replaced as it was opened
  std::optional<storage::FileIdentity> log;    // its write-ahead log, once there is one
  std::optional<storage::FileIdentity> index;  // the log's shared-memory index beside it
};

// The files `db` has open: the database, and its log, which a first read makes.
OpenLibraryFiles open_library_files(sqlite3* db);

// Whether `path` (links followed) still leads to the database in `files`.
bool still_at_path(const std::filesystem::path& path, const OpenLibraryFiles& files);

// Once the library's file was replaced in its folder, the log's index there is still this process's
// and describes the old file's log: another connection opening the new file would trust it. It is
// removed from the folder (this process keeps its own open), so that the next one makes its own.
void release_index(const OpenLibraryFiles& files);

// Where the files of the library opened last are noted: in the application folder, never in the
// writer's.
std::filesystem::path open_library_note();

// Notes the files for the next start; a note that cannot be written is reported on standard error.
void note_open_library(const std::filesystem::path& note, const OpenLibraryFiles& files);

// Before `database` is opened: when its log still holds frames and is the log noted last, while the
// database at that path is another file than the one noted with it, the log is renamed aside
// ("<database>-wal.replaced-<unix seconds>"), so that SQLite opens the database without it. Answers
// the new name when it did so.
std::optional<std::filesystem::path> set_aside_foreign_log(const std::filesystem::path& note,
                                                           const std::filesystem::path& database);

}  // namespace tamsel
