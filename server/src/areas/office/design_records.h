#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::office {

// One saved state of a design: its document and how it came to be.
struct DesignVersion {
  int number = 1;
  std::string note;
  // "team" when the design team made it, otherwise the person's name.
  std::string made_by;
  // The design document: format, size and pages of layers.
  nlohmann::json doc;
  // What the legibility check found in this document: [{legibility, text}].
  nlohmann::json issues = nlohmann::json::array();
  // How the team worked on it: [{at (seconds), who, label}].
  nlohmann::json steps = nlohmann::json::array();
  store::TimePoint created_at;
};

// Stores a new design draft with its first version. `draft` carries the office draft fields and
// `design` {label, score}; its size and version come from `first`. Returns the stored draft.
nlohmann::json insert_design(store::Connection& db, std::string_view organization_id,
                             nlohmann::json draft, const DesignVersion& first);

void insert_design_version(store::Connection& db, std::string_view organization_id,
                           std::string_view draft_id, const DesignVersion& version);
// Oldest first.
std::vector<DesignVersion> load_design_versions(store::Connection& db,
                                                std::string_view organization_id,
                                                std::string_view draft_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries design_hot_queries();

}  // namespace zavo::areas::office
