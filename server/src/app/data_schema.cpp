#include "app/data_schema.h"

#include <string_view>

#include "areas/area_list.h"
#include "auth_service/auth_schema.h"
#include "jobs/job_records.h"

namespace zavo::app {
namespace {

// Files written before each area kept its own version kept one number for all of the API's tables
// (PRAGMA user_version) and one for the stand-in's (a table of its own). Which steps of each owner
// those numbers stood for:
struct EarlierVersion {
  std::string_view owner;
  int from_user_version;  // the owner's `version` is in the file from this user_version on
  int version;
};
constexpr EarlierVersion kEarlierVersions[] = {
    {"account", 1, 1},   {"calls", 1, 1},     {"approvals", 1, 1},
    {"approvals", 2, 2}, {"workflows", 1, 1}, {"safety", 1, 1},
    {"office", 1, 1},    {"setup", 1, 1},     {"audit", 1, 1},
};

int pragma_user_version(store::Connection& db) {
  auto statement = db.prepare("PRAGMA user_version");
  statement.step();
  return static_cast<int>(statement.integer(0));
}

int earlier_stand_in_version(store::Connection& db) {
  auto exists = db.prepare(
      "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'auth_schema_version'");
  if (!exists.step()) {
    return 0;
  }
  auto statement = db.prepare("SELECT version FROM auth_schema_version");
  return statement.step() ? static_cast<int>(statement.integer(0)) : 0;
}

void take_over_earlier_versions(store::Connection& db) {
  if (store::keeps_schema_versions(db)) {
    return;
  }
  const int user_version = pragma_user_version(db);
  const int stand_in_version = earlier_stand_in_version(db);
  if (user_version == 0 && stand_in_version == 0) {
    return;
  }
  store::Transaction transaction(db);
  for (const auto& earlier : kEarlierVersions) {
    if (user_version >= earlier.from_user_version) {
      store::adopt_schema_version(db, earlier.owner, earlier.version);
    }
  }
  if (stand_in_version > 0) {
    store::adopt_schema_version(db, auth_service::auth_schema().owner, stand_in_version);
    db.execute_script("DROP TABLE auth_schema_version");
  }
  db.execute_script("PRAGMA user_version = 0");
  transaction.commit();
}

}  // namespace

std::vector<store::Schema> data_schemas() {
  std::vector<store::Schema> schemas;
  for (const auto& area : areas::all_areas()) {
    schemas.push_back({area.name, area.schema_steps});
  }
  schemas.push_back(jobs::job_schema());
  schemas.push_back(auth_service::auth_schema());
  return schemas;
}

void migrate_data(store::Connection& db) {
  take_over_earlier_versions(db);
  store::migrate(db, data_schemas());
}

}  // namespace zavo::app
