#pragma once

#include "store/database.h"

namespace zavo::auth_service {

// Creates and upgrades the stand-in's own tables. They keep their own version, apart from the
// API's schema, so the two can grow independently.
void migrate_auth_store(store::Database& db);

}  // namespace zavo::auth_service
