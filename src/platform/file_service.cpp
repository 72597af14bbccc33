/*
 * Remembers which paths may be written, decodes Base64 and replaces a file through the storage
 * layer. A grant lasts as long as its object, so one path can be written repeatedly.
 */
#include "file_service.h"

#include <array>

#include "storage/file_ops.h"

namespace tamsel::platform {

// Works on the text alone: "/a/./b/../c.txt" becomes "/a/c.txt", and links are not followed.
// Granting and checking must share this form to match.
std::filesystem::path SavePathGrants::key(const std::filesystem::path& path) { return path.lexically_normal(); }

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
  static const std::array<int, 256> sextet_values = [] {
    std::array<int, 256> v{};
    v.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(alphabet[i])] = i;
    return v;
  }();
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One leftover character carries 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  // "TWE=" without its padding gives 19, 22, 4: the first 12 bits yield 0x4D, the 4 left plus 6
  // more yield 0x61, and the last 2 are dropped.
  for (unsigned char c : text) {
    int value = sextet_values[c];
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

Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes) {
  const auto replaced = storage::replace_file(path, path.filename().string(), bytes);
  if (!replaced) return fail("无法写入文件：" + replaced.error().message);
  return {};
}

}  // namespace tamsel::platform
