#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "areas/approved_action.h"
#include "store/database.h"

namespace zavo::areas::quen {

// "the sales call campaign Winter hot-water checks": what a campaign start's action is called.
std::string campaign_subject(const nlohmann::json& action);

// An approved start of an outbound campaign, run live: the campaign starts calling. False when
// the business has no such campaign.
bool start_campaign(store::Connection& db, std::string_view organization_id,
                    std::string_view campaign_id);

// "start_quen_campaign": starts the campaign named by the action's "campaign_id".
ApprovedAction campaign_start_action();

}  // namespace zavo::areas::quen
