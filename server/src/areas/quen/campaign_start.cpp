/*
 * Finds the business's campaign, sets its running field to true and saves it back; a campaign
 * already running also gives true.
 */
#include "areas/quen/campaign_start.h"

#include "areas/quen/quen_records.h"

namespace zavo::areas::quen {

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

}  // namespace zavo::areas::quen
