#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zavo::areas::billing {

// What a new business starts with: no plan, and the receptionist still to set up.
nlohmann::json default_billing();

// The plans on offer, in display order: id, name, price (whole NZD a month), minutes.
const nlohmann::json& plans_on_offer();
bool is_plan(std::string_view id);
// The plan's name as people read it ("Growth" for "growth"); an unknown id as itself.
std::string plan_name(std::string_view id);

// The reply of GET /v1/billing from the stored billing record.
nlohmann::json plan_reply(const nlohmann::json& billing, bool online);

// How many questions Ask ZAVO answers a day for the stored billing record's plan, and how many of
// them the AI brain may answer.
struct CoreLimits {
  int questions = 0;
  int ai_answers = 0;
};
CoreLimits core_daily_limits(const nlohmann::json& billing);

}  // namespace zavo::areas::billing
