/*
 * Tells the library's files apart by device and inode instead of by name, so that a file swapped
 * in under the same path is noticed. The identities gathered from an open connection are written
 * to a JSON note, and the next start compares that note with what is on disk. That comparison has
 * to come before SQLite opens the database and before the note is written anew, or the evidence of
 * a foreign log is gone.
 */
#include "library_files.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app_paths.h"
#include "outcome.h"
#include "utf8_text.h"

namespace tamsel {

namespace {

namespace fs = std::filesystem;
using storage::FileIdentity;

// Drops the reason of a failure: to the callers, a missing file and one that cannot be examined
// both have no identity.
std::optional<FileIdentity> identity_of(const fs::path& path) {
  auto identity = storage::file_identity(path);
  if (!identity) return std::nullopt;
  return *identity;
}

// SQLite adds its suffix to the whole file name, extension included: library.db has
// library.db-wal.
fs::path log_of(const fs::path& database) { return database.string() + "-wal"; }
fs::path index_of(const fs::path& database) { return database.string() + "-shm"; }

Json identity_json(const FileIdentity& identity) { return {{"device", identity.device}, {"inode", identity.inode}}; }

std::optional<FileIdentity> read_identity(const Json& value) {
  if (!value.is_object() || !value.contains("device") || !value.contains("inode")) return std::nullopt;
  const Json& device = value["device"];
  const Json& inode = value["inode"];
  // A negative, fractional or text value is refused before get could convert it, and the whole
  // note then counts as unreadable.
  if (!device.is_number_unsigned() || !inode.is_number_unsigned()) return std::nullopt;
  return FileIdentity{device.get<std::uintmax_t>(), inode.get<std::uintmax_t>()};
}

// The noted identities of the last library opened, or none when there is no readable note.
struct Noted {
  FileIdentity database;
  FileIdentity log;
};
std::optional<Noted> read_note(const fs::path& note) {
  std::ifstream in(note, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, broken text gives a discarded value, which is not an object and so ends
  // at the next check.
  const Json parsed = Json::parse(text, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto database = read_identity(parsed.value("database", Json()));
  auto log = read_identity(parsed.value("log", Json()));
  // Both are required: a note written while there was no log holds null for it and reads as no
  // note at all.
  if (!database || !log) return std::nullopt;
  return Noted{*database, *log};
}

std::uint64_t unix_seconds() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

OpenLibraryFiles open_library_files(sqlite3* db) {
  OpenLibraryFiles files;
  const char* name = sqlite3_db_filename(db, "main");
  files.database = name ? name : "";
  // In write-ahead mode the first read opens (and makes) the log.
  sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  int moved = 0;
  // Read before SQLite is asked whether the file moved: a file swapped in between then shows as
  // moved. In the other order, the new file's identity could pass for that of the open one.
  const auto identity = identity_of(files.database);
  // SQLite compares the file it has open with what its name leads to: only when the two agree is the
  // identity read here the one of the open file.
  if (identity && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0)
    files.database_file = *identity;
  files.log = identity_of(log_of(files.database));
  files.index = identity_of(index_of(files.database));
  return files;
}

void release_index(const OpenLibraryFiles& files) {
  const auto index = identity_of(index_of(files.database));
  // The index is compared with the one recorded at opening, so an index that another connection
  // has since made at this path stays.
  if (index && files.index && *index == *files.index) static_cast<void>(storage::remove_file(index_of(files.database)));
}

bool still_at_path(const fs::path& path, const OpenLibraryFiles& files) {
  const auto identity = identity_of(path);
  // An identity of (0, 0) means the open file could not be identified, and it must not match
  // anything.
  return identity && *identity == files.database_file && files.database_file != FileIdentity{};
}

fs::path open_library_note() { return application_data_dir() / "open-library.json"; }

void note_open_library(const fs::path& note, const OpenLibraryFiles& files) {
  const Json text = {{"database", identity_json(files.database_file)},
                     {"log", files.log ? identity_json(*files.log) : Json(nullptr)}};
  if (auto written = storage::replace_file(note, "open-library", text.dump()); !written)
    std::cerr << "open_library_note_failed: " << path_text(note) << ": " << written.error().message << '\n';
}

std::optional<fs::path> set_aside_foreign_log(const fs::path& note, const fs::path& database) {
  const fs::path log = log_of(database);
  if (storage::file_size(log).value_or(0) == 0) return std::nullopt;  // nothing to replay
  const auto noted = read_note(note);
  const auto log_file = identity_of(log);
  if (!noted || !log_file || *log_file != noted->log) return std::nullopt;  // not the log noted last
  const auto database_file = identity_of(database);
  // With database 10 and log 11 noted, finding database 20 beside log 11 goes on to the rename,
  // while database 10 returns here. A missing database goes on too, since its log would otherwise
  // be met by whatever file is put there next.
  if (database_file && *database_file == noted->database) return std::nullopt;  // still its own database
  const fs::path aside = log.string() + ".replaced-" + std::to_string(unix_seconds());
  if (auto moved = storage::rename_no_replace(log, aside); !moved) {
    // Opening with the log would damage the database there: the start is refused instead.
    throw std::runtime_error("无法移开不属于这个数据库的日志文件 " + path_text(log) + "：" + moved.error().message);
  }
  storage::sync_directory(log.parent_path());
  std::cerr << "library_log_set_aside: " << path_text(aside) << '\n';
  return aside;
}

}  // namespace tamsel
