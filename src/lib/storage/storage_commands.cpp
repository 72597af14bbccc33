/*
 * Each command runs one storage operation and turns its result into an Outcome, keeping no state
 * between calls. Operations that yield text, nothing or a location end in text_answer, null_answer
 * or location_answer, and each of these hands an error on as the failure message. Arguments are
 * forwarded as they come: nothing here checks folder names or positions.
 */
#include "storage_commands.h"

#include "chapter_files.h"
#include "novel_folder.h"
#include "relocation.h"
#include "storage_location.h"

namespace tamsel::storage {

namespace {

Outcome text_answer(const Result<std::string>& result) {
  return result ? Outcome::success(result.value()) : Outcome::failure_message(result.error());
}

// The test reads the other way round from the helpers beside it: a Failure that holds a value is
// the error message, and an empty one means success.
Outcome null_answer(const Failure& failure) {
  return failure ? Outcome::failure_message(*failure) : Outcome::success();
}

Outcome location_answer(const Result<StorageLocation>& location) {
  return location ? Outcome::success(storage_location_json(location.value()))
                  : Outcome::failure_message(location.error());
}

}  // namespace

Outcome ensure_novel_folder_command(const std::string& folder_name, const std::string& novel_name) {
  return text_answer(ensure_novel_folder(folder_name, novel_name));
}

Outcome sync_chapter_file_command(const std::string& folder_name, const std::string& novel_name,
                                  const std::string& title, const std::string& content,
                                  std::int64_t position) {
  return text_answer(sync_chapter_file(folder_name, novel_name, title, content, position));
}

Outcome delete_chapter_file_command(const std::string& folder_name, std::int64_t position) {
  return null_answer(delete_chapter_file(folder_name, position));
}

Outcome prune_chapter_files_command(const std::string& folder_name, std::int64_t chapter_count) {
  return null_answer(prune_chapter_files(folder_name, chapter_count));
}

Outcome rename_novel_folder_command(const std::string& old_folder_name, const std::string& new_folder_name,
                                    const std::string& novel_name) {
  return text_answer(rename_novel_folder(old_folder_name, new_folder_name, novel_name));
}

Outcome archive_novel_folder_command(const std::string& folder_name) {
  return text_answer(archive_novel_folder(folder_name));
}

Outcome get_storage_location_command() { return location_answer(get_storage_location()); }

// Closes nothing itself, so the write-ahead log must be checkpointed and the database closed
// before this call. The answer has the same shape as that of get_storage_location_command.
Outcome relocate_database_command(const std::optional<std::string>& destination_directory) {
  return location_answer(relocate_database(destination_directory));
}

}  // namespace tamsel::storage
