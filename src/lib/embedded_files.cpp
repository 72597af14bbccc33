/*
 * Turns a request path into a table key, finds the key's row by binary search and decompresses
 * that row's slice of the blob into memory. A request path goes through
 * embedded_key_for_request_path first; read_embedded_file then takes the key and calls the lookup
 * and the content type function itself. The tables are only read, and each answer owns its bytes.
 */
#include "embedded_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "hex_digits.h"

namespace tamsel {

const EmbeddedFileEntry* find_embedded_entry(const EmbeddedFileTable& table, std::string_view path) {
  const EmbeddedFileEntry* begin = table.entries;
  const EmbeddedFileEntry* end = table.entries + table.count;
  // The search relies on the rows being in byte order. It gives the first row not less than the
  // path, which may be another path or the end, hence the equality check after it.
  const EmbeddedFileEntry* found =
      std::lower_bound(begin, end, path,
                       [](const EmbeddedFileEntry& e, std::string_view key) { return std::string_view(e.path) < key; });
  if (found == end || std::string_view(found->path) != path) return nullptr;
  return found;
}

std::string embedded_key_for_request_path(std::string_view request_path) {
  // The cut comes before decoding, so an escaped question mark stays in the name: "/a%3Fb?v=1" is
  // cut to "/a%3Fb" and becomes "/a?b".
  request_path = request_path.substr(0, request_path.find_first_of("?#"));
  std::string key = percent_decode(request_path);
  // "assets/x.js" gains its slash here; an empty path becomes "/" and then the index page.
  if (key.empty() || key[0] != '/') key.insert(key.begin(), '/');
  if (key == "/") key = "/index.html";
  return key;
}

std::optional<EmbeddedFile> read_embedded_file(const EmbeddedFileTable& table, std::string_view key) {
  const EmbeddedFileEntry* entry = find_embedded_entry(table, key);
  if (entry == nullptr) return std::nullopt;
  EmbeddedFile file;
  file.bytes.resize(entry->size);
  // Holds the room available going in and the bytes written coming out. The buffer has exactly the
  // recorded size, so a longer stream fails for lack of room and a shorter one is caught by the
  // comparison.
  std::size_t decoded_size = entry->size;
  BrotliDecoderResult result =
      BrotliDecoderDecompress(entry->compressed_size, table.blob + entry->offset, &decoded_size,
                              reinterpret_cast<std::uint8_t*>(file.bytes.data()));
  // An empty file compresses to a stream that decodes to nothing.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry->size) return std::nullopt;
  file.content_type = mime_type_for_path(key);
  return file;
}

std::string mime_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTypes{{
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"mp3", "audio/mpeg"},
      {"ogg", "audio/ogg"},
      {"wav", "audio/wav"},
      {"wasm", "application/wasm"},
  }};
  // Only the last segment is searched for a dot: "/v1.2/readme" has no extension, though its
  // folder name has a dot.
  std::string_view name =
      path.substr(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return "application/octet-stream";
  // The text after the last dot decides, in lower case: "app.min.JS" gives "js".
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [known, type] : kTypes)
    if (known == ext) return std::string(type);
  return "application/octet-stream";
}

// Overridden by the generated table that the executable links; host tests and
// tools that link only the library see an empty table.
__attribute__((weak)) const EmbeddedFileTable& frontend_files() {
  // Count is zero here, so a lookup ends with nullptr before the null blob is touched.
  static const EmbeddedFileTable empty{};
  return empty;
}

__attribute__((weak)) const EmbeddedFileTable& icon_files() {
  static const EmbeddedFileTable empty{};
  return empty;
}

}  // namespace tamsel
