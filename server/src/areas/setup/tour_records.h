#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::setup {

// Whether the person has finished, skipped or replayed the tour in this business.
bool has_taken_tour(store::Connection& db, std::string_view user_id,
                    std::string_view organization_id);
// `how`: "finished", "skipped" or "replayed".
void note_tour(store::Connection& db, std::string_view user_id, std::string_view organization_id,
               std::string_view how, store::TimePoint at);

}  // namespace zavo::areas::setup
