#include "stale_temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "file_ops.h"

namespace tamsel::storage {

namespace {

// Seconds since the epoch at which the system started.
std::optional<long long> boot_time() {
  std::ifstream stat("/proc/stat");
  for (std::string line; std::getline(stat, line);)
    if (line.rfind("btime ", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  return std::nullopt;
}

// When process `pid` started, in seconds since the epoch; none when it does
// not run. A start that cannot be read is answered as "long ago", so that the
// file is kept.
std::optional<long long> process_start(long long pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  if (::access(folder.c_str(), F_OK) != 0 && errno == ENOENT) return std::nullopt;
  std::ifstream stat(folder + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold anything: the fields are counted after its end. The
  // state is field 3, the start time (in clock ticks after boot) field 22.
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(text.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field < 22; ++field) fields >> skipped;
  long long ticks = 0;
  const auto boot = boot_time();
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  if (!(fields >> ticks) || !boot || ticks_per_second <= 0) return 0;
  return *boot + ticks / ticks_per_second;
}

}  // namespace

bool is_stale_temp_file(const std::filesystem::path& file, long long writer_pid) {
  if (writer_pid == static_cast<long long>(::getpid())) return false;
  const auto started = process_start(writer_pid);
  if (!started) return true;  // the writer is gone
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return false;
  // The id of a process that ended may be given again (after a restart, say): a process
  // started after the file was last written did not write it. A second of grace for rounding.
  return *started > static_cast<long long>(info.st_mtime) + 1;
}

void remove_stale_temp_files(const std::filesystem::path& folder, const std::vector<std::string>& names,
                             const std::function<bool(std::string_view stem)>& ours) {
  for (const std::string& name : names) {
    const auto temp = parse_temp_name(name);
    if (!temp || !ours(temp->stem)) continue;
    const std::filesystem::path file = folder / name;
    const auto kind = entry_kind(file, false);
    if (!kind || *kind != EntryKind::kRegularFile) continue;
    if (is_stale_temp_file(file, temp->writer_pid)) static_cast<void>(remove_file(file));
  }
}

}  // namespace tamsel::storage
