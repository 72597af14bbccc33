#pragma once
// A write killed between its temporary file and the rename leaves that file
// behind for good (".001-writing.<pid>-<n>.tmp" in a chapter folder). The
// mirror removes such leftovers of its own when it next writes the folder.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel::storage {

// Whether the temporary file at `file`, written by process `writer_pid`, is a
// leftover: never one of this process (its write may still be running), nor
// one of a process that was running already when the file was last written.
bool is_stale_temp_file(const std::filesystem::path& file, long long writer_pid);

// Removes, among `names` in `folder`, the temporary files of the stems that
// `ours` accepts that are leftovers; best effort (a failure leaves the file
// for the next time).
void remove_stale_temp_files(const std::filesystem::path& folder, const std::vector<std::string>& names,
                             const std::function<bool(std::string_view stem)>& ours);

}  // namespace tamsel::storage
