#pragma once

#include "store/database.h"

namespace zavo::store {

// Brings the schema up to the newest version, one step per transaction. Returns the version
// the file was at before, so the caller knows whether it was new.
int migrate(Database& db);

}  // namespace zavo::store
