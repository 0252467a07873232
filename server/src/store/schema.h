#pragma once

#include <span>
#include <string_view>

#include "store/database.h"

namespace zavo::store {

// The tables one part of the server owns, as the steps that made them: step i moves them from
// version i to version i + 1. A shipped step is never edited; a change is a new step.
struct Schema {
  std::string_view owner;
  std::span<const std::string_view> steps;
};

// Brings every owner's tables up to its newest step, in the order given, each step in its own
// transaction together with the owner's new version. Runs on the writer connection.
void migrate(Connection& db, std::span<const Schema> schemas);

// The owner's version in this file: 0 when none of its steps has run.
int schema_version(Connection& db, std::string_view owner);
// Records a version without running steps: for files whose tables were made before versions
// were kept per owner.
void adopt_schema_version(Connection& db, std::string_view owner, int version);
// Whether the file keeps versions per owner yet.
bool keeps_schema_versions(Connection& db);

}  // namespace zavo::store
