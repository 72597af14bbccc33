// The embedded migrations are the files of src/lib/migrations as they stand (the front-end tests
// run those files): the same versions, descriptions and bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "schema_migration.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SchemaMigrationFiles, EmbeddedScriptsAreTheFilesByteForByte) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(TAMSEL_SOURCE_DIR) / "src/lib/migrations"))
    if (entry.path().extension() == ".sql") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  const auto list = schema_migrations();
  ASSERT_EQ(list.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(list[i].version));
    EXPECT_EQ(files[i].filename().string(), std::string(digits) + "_" + list[i].description + ".sql");
    EXPECT_EQ(list[i].script, file_bytes(files[i])) << files[i].filename();
  }
}

}  // namespace
}  // namespace tamsel
