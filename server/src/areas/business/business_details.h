#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.h"

namespace zavo::areas::business {

// The usual settings for a New Zealand trade: weekdays 07:30 to 17:00, closed on public holidays.
nlohmann::json default_business_details(std::string_view trade, std::string_view area);

// The stored record with the choice lists and the holidays of the coming year (from New Zealand's
// today through the same day a year on), as GET /v1/business answers.
nlohmann::json business_reply(const nlohmann::json& stored, store::TimePoint now);

// Lays the seven editable fields of `changes` over `stored`; a plain sentence when one is wrong.
// A registered business's GST number must pass IRD's check and is kept as NNN-NNN-NNN.
struct BusinessUpdate {
  nlohmann::json record;
  std::optional<std::string> problem;
};
BusinessUpdate apply_business_changes(const nlohmann::json& stored, const nlohmann::json& changes);

// What differs between two records, in the words of the activity log ("hours", "GST"); never a
// value, so the GST number stays out of the log.
std::vector<std::string> changed_sections(const nlohmann::json& before,
                                          const nlohmann::json& after);

}  // namespace zavo::areas::business
