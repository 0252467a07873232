#pragma once

#include <nlohmann/json.hpp>

namespace zavo::areas::setup {

// The business's features: key, title, description, available, on.
nlohmann::json default_features();

// The office's switches read by the console (`designs`, `reminders`, `posts`, `weekly_summary`,
// `onboarding`, `work_floor`), from the feature list.
nlohmann::json office_features(const nlohmann::json& features);

}  // namespace zavo::areas::setup
