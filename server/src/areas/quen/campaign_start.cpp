/*
 * Starts a sales call campaign by marking its stored record as running. The approval action
 * bundles a name, the wording of its subject and the function that runs it, which takes the id out
 * of the action and passes it to start_campaign.
 */
#include "areas/quen/campaign_start.h"

#include "areas/quen/quen_records.h"

namespace zavo::areas::quen {
namespace {

void start_approved_campaign(store::Connection& db, std::string_view organization_id,
                             const nlohmann::json& action) {
  // A missing id becomes null, which isn't text, so nothing is started.
  const nlohmann::json campaign_id = action.value("campaign_id", nlohmann::json());
  if (campaign_id.is_string()) {
    start_campaign(db, organization_id, campaign_id.get<std::string>());
  }
}

}  // namespace

std::string campaign_subject(const nlohmann::json& action) {
  return "the sales call campaign " + action.value("campaign_name", "");
}

bool start_campaign(store::Connection& db, std::string_view organization_id,
                    std::string_view campaign_id) {
  auto campaign = find_campaign(db, organization_id, campaign_id);
  if (!campaign) {
    return false;
  }
  (*campaign)["running"] = true;
  save_campaign(db, organization_id, *campaign);
  return true;
}

ApprovedAction campaign_start_action() {
  return {"start_quen_campaign", campaign_subject, start_approved_campaign};
}

}  // namespace zavo::areas::quen
