#pragma once
// The file name a save dialog answers. GTK's chooser does not add the
// offered extension when the writer types a name without it; the shell does.
#include <filesystem>
#include <string>
#include <vector>

namespace tamsel::platform {

// `chosen`, or `chosen` with ".<first extension>" appended when its name does
// not end with one of `extensions` (compared without regard to ASCII case).
// An empty list or a "*" among them leaves every name as it is.
std::filesystem::path with_offered_extension(const std::filesystem::path& chosen,
                                             const std::vector<std::string>& extensions);

}  // namespace tamsel::platform
