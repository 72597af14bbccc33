// The schema of tamsel.db: the scripts of migrations/, one file per version
// named <version>_<description>.sql, embedded at build time byte for byte
// (tools/embed_migrations.cmake). They are checksummed when applied: never
// edit a released one (not even its whitespace, such as the empty line each
// one begins with); add a new file instead.
#include <cstddef>
#include <cstdint>

#include "schema_migration.h"

namespace tamsel {

namespace {

struct EmbeddedMigration {
  std::int64_t version;
  const char* description;
  const unsigned char* script;
  std::size_t size;
};

// kEmbeddedMigrations, in ascending version order.
#include "migration_scripts.inc"

}  // namespace

std::vector<SchemaMigration> schema_migrations() {
  std::vector<SchemaMigration> list;
  for (const EmbeddedMigration& m : kEmbeddedMigrations)
    list.push_back({m.version, m.description, std::string(reinterpret_cast<const char*>(m.script), m.size)});
  return list;
}

}  // namespace tamsel
