#pragma once
// The one place that decides where the application's per-user folder is.
// The SQL service and every storage command resolve it through here.
#include <filesystem>
#include <string_view>

namespace tamsel {

inline constexpr std::string_view kAppIdentifier = "com.tamsel.writer.cn";
inline constexpr std::string_view kDatabaseKey = "sqlite:tamsel.db";
inline constexpr std::string_view kDatabaseFileName = "tamsel.db";

// $XDG_DATA_HOME/com.tamsel.writer.cn, else ~/.local/share/com.tamsel.writer.cn.
// Does not create the folder. Throws std::runtime_error when neither
// XDG_DATA_HOME nor HOME gives an absolute path.
std::filesystem::path application_data_dir();

// The default database path: application_data_dir() / "tamsel.db".
std::filesystem::path default_database_path();

// $XDG_CACHE_HOME/com.tamsel.writer.cn, else ~/.cache/com.tamsel.writer.cn:
// what can be thrown away and made again, kept out of the writer's data.
// Does not create the folder; throws like application_data_dir().
std::filesystem::path application_cache_dir();

// $XDG_STATE_HOME/com.tamsel.writer.cn, else ~/.local/state/com.tamsel.writer.cn.
// Does not create the folder; throws like application_data_dir().
std::filesystem::path application_state_dir();

// $XDG_RUNTIME_DIR/com.tamsel.writer.cn: the session's own folder, gone at
// logout. Empty when the variable is unset or not an absolute path.
std::filesystem::path application_runtime_dir();

}  // namespace tamsel
