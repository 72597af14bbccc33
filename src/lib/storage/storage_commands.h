#pragma once
// The storage commands' bodies as the dispatcher calls them: each turns the
// storage module's result into the command's answer.
#include <cstdint>
#include <optional>
#include <string>

#include "outcome.h"

namespace tamsel::storage {

Outcome ensure_novel_folder_command(const std::string& folder_name, const std::string& novel_name);
Outcome sync_chapter_file_command(const std::string& folder_name, const std::string& novel_name,
                                  const std::string& title, const std::string& content,
                                  std::int64_t position);
Outcome delete_chapter_file_command(const std::string& folder_name, std::int64_t position);
Outcome prune_chapter_files_command(const std::string& folder_name, std::int64_t chapter_count);
Outcome rename_novel_folder_command(const std::string& old_folder_name, const std::string& new_folder_name,
                                    const std::string& novel_name);
Outcome archive_novel_folder_command(const std::string& folder_name);
Outcome get_storage_location_command();
Outcome relocate_database_command(const std::optional<std::string>& destination_directory);

}  // namespace tamsel::storage
