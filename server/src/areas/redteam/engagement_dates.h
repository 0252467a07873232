#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "store/clock.h"

namespace zavo::areas::redteam {

// When an engagement lets tests be asked for: from its start to its end, both included.
struct EngagementWindow {
  store::TimePoint starts;
  store::TimePoint ends;
};

// The engagement's starts_at and ends_at; nothing when either is missing or unreadable.
std::optional<EngagementWindow> engagement_window(const nlohmann::json& engagement);

// Active and inside its dates at `now`: a test may be asked for.
bool runnable(const nlohmann::json& engagement, store::TimePoint now);

// The window's days in New Zealand, where the businesses are: "3 Mar to 30 Apr 2027", with the
// first year written too when the two differ ("20 Dec 2026 to 30 Jan 2027").
std::string nz_date_range(const EngagementWindow& window);

}  // namespace zavo::areas::redteam
