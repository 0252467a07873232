/*
 * Looks up an engagement and one of its targets for a caller, answering with either both documents
 * or a 404. The engagement is sought only within the caller's organisation.
 */
#include "areas/redteam/engagement_lookup.h"

#include "areas/redteam/engagement_view.h"
#include "areas/redteam/redteam_records.h"

namespace zavo::areas::redteam {

http::Reply no_such_engagement() {
  return http::Reply::fail(404, "That engagement couldn't be found.");
}

std::variant<EngagementTarget, http::Reply> find_engagement_target(const http::Call& call,
                                                                   std::string_view engagement_id,
                                                                   std::string_view target_id) {
  auto engagement = find_engagement(call.db(), call.caller.organization_id, engagement_id);
  if (!engagement) {
    return no_such_engagement();
  }
  const auto* target = find_target(*engagement, target_id);
  if (target == nullptr) {
    return http::Reply::fail(404, "That target isn't part of this engagement.");
  }
  // target points into engagement, so it is copied before engagement is moved. A later change to
  // one document doesn't show in the other.
  nlohmann::json found_target = *target;
  return EngagementTarget{std::move(*engagement), std::move(found_target)};
}

}  // namespace zavo::areas::redteam
