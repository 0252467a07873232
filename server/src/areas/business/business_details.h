#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"

namespace zavo::areas::business {

// The usual settings for a New Zealand trade: weekdays 07:30 to 17:00, closed on public holidays.
nlohmann::json default_business_details(std::string_view trade, std::string_view area);

// The stored record with the choice lists and the coming holidays, as GET /v1/business answers.
nlohmann::json business_reply(const nlohmann::json& stored, store::TimePoint now);

// Lays the seven editable fields of `changes` over `stored`; a plain sentence when one is wrong.
struct BusinessUpdate {
  nlohmann::json record;
  std::optional<std::string> problem;
};
BusinessUpdate apply_business_changes(const nlohmann::json& stored, const nlohmann::json& changes);

}  // namespace zavo::areas::business
