#include "file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace tamsel::platform {

std::filesystem::path SavePathGrants::key(const std::filesystem::path& path) {
  return path.lexically_normal();
}

void SavePathGrants::grant(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(key(path));
}

bool SavePathGrants::granted(const std::filesystem::path& path) const {
  if (!path.is_absolute()) return false;
  std::lock_guard lock(mutex_);
  return paths_.count(key(path)) != 0;
}

std::optional<std::string> decode_base64(std::string_view text) {
  static const std::array<int, 256> kValues = [] {
    std::array<int, 256> v{};
    v.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(alphabet[i])] = i;
    return v;
  }();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char c : text) {
    int value = kValues[c];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

namespace {
std::string errno_text(const std::string& what) { return what + "：" + std::strerror(errno); }
}  // namespace

std::optional<std::string> write_file_replacing(const std::filesystem::path& path, std::string_view bytes) {
  std::random_device random;
  const auto temp = path.parent_path() / ("." + path.filename().string() + ".tamsel-" + std::to_string(random()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno_text("无法写入文件");
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      auto error = errno_text("无法写入文件");
      ::close(fd);
      ::unlink(temp.c_str());
      return error;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // A replaced file keeps its permissions.
  struct stat existing{};
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);
  const int synced = ::fsync(fd);
  const int closed = ::close(fd);
  if (synced != 0 || closed != 0) {
    auto error = errno_text("无法写入文件");
    ::unlink(temp.c_str());
    return error;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    auto error = errno_text("无法写入文件");
    ::unlink(temp.c_str());
    return error;
  }
  return std::nullopt;
}

}  // namespace tamsel::platform
