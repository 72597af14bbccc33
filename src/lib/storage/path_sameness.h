#pragma once
// Whether two path texts name the same path, decided from the texts alone
// (the file system is never asked, so links and ".." are not resolved).
#include <string_view>

namespace tamsel::storage {

// Slash and backslash both separate components; repeated and trailing
// separators and single-dot components (other than a leading one) are
// ignored; ".." stays a component; a drive letter ("C:") compares without
// regard to case; every other component compares exactly.
bool same_path(std::string_view a, std::string_view b);

}  // namespace tamsel::storage
