#pragma once

#include <string>
#include <vector>

namespace zavo::store {

// A read the console makes whenever a page opens, named, with the SQL text its records run, so
// a test can ask SQLite how it would answer it.
struct HotQuery {
  std::string name;
  std::string sql;
};

using HotQueries = std::vector<HotQuery>;

}  // namespace zavo::store
