// The embedded file table: lookup by path key, Brotli decompression, the
// request-path mapping and the content type by extension.
#include "embedded_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel {
namespace {

// Packs bytes into one complete Brotli stream, as the table's blob stores them.
std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  // The encoder reads this as the room available and overwrites it with the length written, which
  // the resize below then cuts to.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A table built the way the embedder builds one: sorted keys into one blob.
struct TestTable {
  // The table points into entries and blob, and the entries point into keys. All three must
  // outlive it unchanged in size, and a copied TestTable would still point into the one it was
  // copied from.
  std::vector<std::string> keys;
  std::vector<EmbeddedFileEntry> entries;
  std::string blob;
  EmbeddedFileTable table;

  // Keys keep the order given and are not sorted here, so callers must list them sorted.
  explicit TestTable(const std::vector<std::pair<std::string, std::string>>& files) {
    keys.reserve(files.size());
    for (const auto& [key, bytes] : files) {
      std::string packed = compress(bytes);
      keys.push_back(key);
      // The blob's length before the append is this file's offset: the first file starts at 0, the
      // second at the first one's packed length. The path stays null until the keys are complete.
      entries.push_back({nullptr, blob.size(), packed.size(), bytes.size()});
      blob += packed;
    }
    // Paths and the table are filled in last because growing a vector or string can move its
    // storage and leave earlier pointers dangling.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].path = keys[i].c_str();
    table = {entries.data(), entries.size(), reinterpret_cast<const std::uint8_t*>(blob.data())};
  }
};

TEST(EmbeddedFiles, FindsEveryKeyAndOnlyThose) {
  TestTable t({{"/assets/a.js", "console.log('a')"},
               {"/brand/塔.png", std::string("\x89PNG\0\1", 6)},
               {"/index.html", "<!doctype html><title>塔姆塞</title>"},
               {"/manifest.webmanifest", "{}"}});
  for (const auto& key : t.keys) EXPECT_NE(find_embedded_entry(t.table, key), nullptr) << key;
  // Near misses around the real keys: a prefix, an extra slash, another letter case, and names
  // sorting before the first key and after the last.
  for (const char* missing : {"", "/", "/index", "/index.html/", "/INDEX.HTML", "/zzz", "/assets"})
    EXPECT_EQ(find_embedded_entry(t.table, missing), nullptr) << missing;

  auto page = read_embedded_file(t.table, "/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->bytes, "<!doctype html><title>塔姆塞</title>");
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  auto image = read_embedded_file(t.table, "/brand/塔.png");
  ASSERT_TRUE(image);
  // The explicit length 6 is needed because the fifth byte is zero; without it the literal would
  // end after four bytes.
  EXPECT_EQ(image->bytes, std::string("\x89PNG\0\1", 6));  // binary bytes come back whole
}

TEST(EmbeddedFiles, EmptyFileAndEmptyTable) {
  TestTable t(std::vector<std::pair<std::string, std::string>>{{"/empty.txt", ""}});
  auto empty = read_embedded_file(t.table, "/empty.txt");
  // A stored file of no bytes must be told apart from a missing one: the optional is set and its
  // bytes are empty.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->bytes, "");
  EXPECT_FALSE(read_embedded_file(EmbeddedFileTable{}, "/index.html"));
}

TEST(EmbeddedFiles, CorruptDataIsNotServed) {
  TestTable t(std::vector<std::pair<std::string, std::string>>{{"/a.js", std::string(1000, 'x')}});
  // The table points at this same storage, so flipping bits in place reaches the reader. The XOR
  // value is not zero, so the byte surely changes.
  t.blob[t.blob.size() / 2] ^= 0x5A;
  // One less than the 1000 bytes packed above.
  t.entries[0].size = 999;  // and a size that cannot match
  EXPECT_FALSE(read_embedded_file(t.table, "/a.js"));
}

// The query and fragment are dropped, a missing leading slash is added, and the root becomes the
// index page. Percent escapes are decoded once: "%E5%A1%94" is the three UTF-8 bytes of 塔, and
// "%25" becomes a plain percent sign. Malformed escapes such as "%zz" or a cut-off "%4" stay as
// written.
TEST(EmbeddedFiles, RequestPathsMapToKeys) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "/index.html"},           {"", "/index.html"},
      {"/index.html", "/index.html"}, {"/assets/a.js?v=3", "/assets/a.js"},
      {"/a.css#top", "/a.css"},       {"/brand/%E5%A1%94.png", "/brand/塔.png"},
      {"/100%25.txt", "/100%.txt"},   {"/bad%zz", "/bad%zz"},
      {"/tail%4", "/tail%4"},         {"assets/x.js", "/assets/x.js"},
  };
  for (const auto& [request, key] : cases) EXPECT_EQ(embedded_key_for_request_path(request), key) << request;
}

// Letter case in the extension does not matter. A dot in a folder name is no extension, and a name
// without one, ending in a dot or with an unknown one falls back to application/octet-stream.
TEST(EmbeddedFiles, ContentTypeByExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-3f2a.js", "text/javascript; charset=utf-8"},
      {"/assets/x.mjs", "text/javascript; charset=utf-8"},
      {"/assets/index.CSS", "text/css; charset=utf-8"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/data.json", "application/json"},
      {"/brand/tamsel-mark-64.png", "image/png"},
      {"/a.svg", "image/svg+xml"},
      {"/assets/font-subset-1.woff2", "font/woff2"},
      {"/assets/NotoSans.woff", "font/woff"},
      {"/licenses/OFL.txt", "text/plain; charset=utf-8"},
      {"/noextension", "application/octet-stream"},
      {"/dir.with.dot/noextension", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
      {"/x.exe", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for_path(path), type) << path;
}

}  // namespace
}  // namespace tamsel
