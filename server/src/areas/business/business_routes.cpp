/*
 * Answers reads and saves of the business's details at /v1/business, for members and admins
 * respectively. Both start from the stored setting, or from defaults when there is none. A save
 * checks the request, writes the merged record, works out what changed, asks for a review if the
 * hours did, and logs the event before answering in the same form as a read.
 */
#include "areas/business/business_routes.h"

#include <algorithm>

#include "areas/audit/audit_log.h"
#include "areas/business/business_details.h"
#include "areas/practice/opening_hours.h"
#include "areas/quen/front_desk.h"
#include "store/org_settings.h"

namespace zavo::areas::business {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// Falling back to the defaults writes nothing, so a business that has never saved keeps reading
// "saved" as false.
json stored_details(const Call& call) {
  return store::read_org_setting_or(call.db(), call.caller.organization_id, "business",
                                    default_business_details("", ""));
}

Reply business(Call& call) {
  return Reply::ok(business_reply(stored_details(call), store::now()));
}

// ": hours, GST." or, when nothing differs, " without changes."
std::string changes_in_words(const std::vector<std::string>& changed) {
  if (changed.empty()) {
    return " without changes.";
  }
  std::string words = ": ";
  for (std::size_t i = 0; i < changed.size(); ++i) {
    words += (i == 0 ? "" : ", ") + changed[i];
  }
  return words + ".";
}

Reply save_business(Call& call) {
  const json stored = stored_details(call);
  const auto update = apply_business_changes(stored, call.body);
  // Leaving here comes before the write and the log entry, so a refused request leaves no trace in
  // either.
  if (update.problem) {
    return Reply::fail(400, *update.problem);
  }
  store::write_org_setting(call.db(), call.caller.organization_id, "business", update.record);
  // On a first save `stored` holds the defaults, so confirming them untouched is logged as "
  // without changes."
  const auto changed = changed_sections(stored, update.record);
  // The receptionist tells callers the hours in its approved facts, so the owner checks those.
  if (std::find(changed.begin(), changed.end(), "hours") != changed.end()) {
    // Uses the merged record's hours, so days the request left out are in the words too.
    quen::ask_owner_to_review_hours(call.db(), call.caller.organization_id,
                                    practice::hours_in_words(practice::opening_hours_from(
                                        update.record.value("hours", json()))));
  }
  record_event(call, "admin.business.saved",
               call.caller.display_name + " saved the business details" + changes_in_words(changed),
               {{"changed", changed}});
  return Reply::ok(business_reply(update.record, store::now()));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/business", Access::member, business);
  router.put("/v1/business", Access::admin, save_business);
}

}  // namespace zavo::areas::business
