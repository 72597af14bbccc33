#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tamsel {

// One numbered step of the library database's schema. Scripts are checksummed
// when applied: once released, a script's text never changes.
struct SchemaMigration {
  std::int64_t version;
  std::string description;
  std::string script;  // one or more statements, run as one batch
  std::string kind = "up";
};

// The twelve migrations of tamsel.db, in ascending version order.
std::vector<SchemaMigration> schema_migrations();

}  // namespace tamsel
