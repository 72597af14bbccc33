#pragma once
// The built front end, linked into the program as one blob of Brotli-compressed
// files and a table of path keys sorted by path. No GTK here: the shell asks
// for a path and gets the decompressed bytes and their content type.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

struct EmbeddedFileEntry {
  const char* path;    // begins with "/", e.g. "/assets/index-3f2a.js"
  std::size_t offset;  // into the blob
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

struct EmbeddedFileTable {
  const EmbeddedFileEntry* entries = nullptr;  // sorted by path (byte order)
  std::size_t count = 0;
  const std::uint8_t* blob = nullptr;
};

struct EmbeddedFile {
  std::string bytes;
  std::string content_type;
};

// The entry stored under a path key, or nullptr.
const EmbeddedFileEntry* find_embedded_entry(const EmbeddedFileTable& table, std::string_view path);

// What a request path names in the table: "/" and "" mean "/index.html";
// a query or fragment is not part of the key; percent escapes are decoded.
std::string embedded_key_for_request_path(std::string_view request_path);

// Looks the key up and decompresses it. Nothing when the key is unknown or
// its data does not decompress to the recorded size.
std::optional<EmbeddedFile> read_embedded_file(const EmbeddedFileTable& table, std::string_view key);

// The Content-Type sent for a path, by its extension (text types in UTF-8);
// "application/octet-stream" for anything unknown.
std::string mime_type_for_path(std::string_view path);

// The front end linked into the program. A generated source defines it for the
// executable; without one (host tests) the table is empty.
const EmbeddedFileTable& frontend_files();
// The application's icons ("/32x32.png", "/128x128.png", ...), linked the same way.
const EmbeddedFileTable& icon_files();

}  // namespace tamsel
