#pragma once

#include <vector>

#include "store/database.h"
#include "store/schema.h"

namespace zavo::app {

// The tables of every area, then the job runner's and the authentication stand-in's.
std::vector<store::Schema> data_schemas();

// Brings a data file up to date: first a file written before each area kept its own version is
// taken over as it stands, then every owner's remaining steps run. Runs on the writer connection.
void migrate_data(store::Connection& db);

}  // namespace zavo::app
