#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/clock.h"

namespace zavo::areas::quen {

// How many days the overview looks back.
inline constexpr int kOverviewDays = 7;

// The moment the overview's days begin, as iso_utc writes it.
std::string overview_since(store::TimePoint now);

struct OverviewInputs {
  // The calls since overview_since(now), newest first.
  const std::vector<nlohmann::json>& calls;
  // How many leads are at each stage.
  const std::map<std::string, int, std::less<>>& lead_stages;
  // Open tasks, soonest due first.
  const std::vector<nlohmann::json>& open_tasks;
  // {done, total, steps}
  nlohmann::json setup;
  store::TimePoint now;
};

// The receptionist's week at a glance: calls and minutes, how many went well, tasks due, the
// pipeline of leads and the set-up steps. Practice calls are left out of the figures.
nlohmann::json overview(const OverviewInputs& inputs);

// The overview's JSON text, its pipeline's keys in stage order (JSON objects keep no order of
// their own, but the console lists them as written).
std::string overview_text(const nlohmann::json& overview);

// What a call looks like in lists.
nlohmann::json call_list_entry(const nlohmann::json& call);
// What a task looks like in lists.
nlohmann::json task_list_entry(const nlohmann::json& task);

}  // namespace zavo::areas::quen
