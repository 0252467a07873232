/*
 * Tracks a version number for each owner of tables and runs the steps still outstanding. The
 * numbers live in the schema_versions table, which migrate creates before it reads any of them.
 * For each owner it compares the stored version with the number of steps, then runs and records
 * the missing ones.
 */
#include "store/schema.h"

#include <string>

namespace zavo::store {
namespace {

void ensure_version_table(Connection& db) {
  db.execute_script(
      "CREATE TABLE IF NOT EXISTS schema_versions ("
      "owner TEXT PRIMARY KEY, version INTEGER NOT NULL)");
}

}  // namespace

bool keeps_schema_versions(Connection& db) {
  auto statement =
      db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_versions'");
  return statement.step();
}

int schema_version(Connection& db, std::string_view owner) {
  // A version can be asked of a file without the table, where the query below would fail.
  if (!keeps_schema_versions(db)) {
    return 0;
  }
  auto statement = db.prepare("SELECT version FROM schema_versions WHERE owner = ?");
  statement.bind_all(owner);
  return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

void adopt_schema_version(Connection& db, std::string_view owner, int version) {
  ensure_version_table(db);
  db.prepare(
        "INSERT INTO schema_versions (owner, version) VALUES (?, ?) "
        "ON CONFLICT (owner) DO UPDATE SET version = excluded.version")
      .bind_all(owner, version)
      .run();
}

void migrate(Connection& db, std::span<const Schema> schemas) {
  {
    Transaction transaction(db);
    ensure_version_table(db);
    transaction.commit();
  }
  for (const Schema& schema : schemas) {
    const int newest = static_cast<int>(schema.steps.size());
    const int current = schema_version(db, schema.owner);
    // Owners earlier in the list are already committed when this throws.
    if (current > newest) {
      // Running older code on newer tables could lose what it does not know about.
      throw StoreError("the " + std::string(schema.owner) +
                       " tables were written by a newer version of this server");
    }
    // With three steps and version 1 stored, this runs steps[1] and steps[2] and records 2, then
    // 3.
    for (int version = current; version < newest; ++version) {
      Transaction transaction(db);
      db.execute_script(schema.steps[static_cast<std::size_t>(version)]);
      // Recorded before the commit, so a step isn't kept without its version and then run twice.
      adopt_schema_version(db, schema.owner, version + 1);
      transaction.commit();
    }
  }
}

}  // namespace zavo::store
