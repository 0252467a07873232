#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::audit {

// One line of a business's activity log. The log only grows: the schema refuses changes and
// deletions.
struct Entry {
  std::string organization_id;
  // A dotted code; the part before the first dot is its category ("approval.approved").
  std::string action;
  std::string sentence;
  // Absent for the system itself.
  std::optional<std::string> actor_name;
  std::string correlation_id;
  nlohmann::json metadata = nlohmann::json::object();
  store::TimePoint at = store::now();
};

void record(store::Database& db, const Entry& entry);

std::string category_of(std::string_view action);

}  // namespace zavo::audit
