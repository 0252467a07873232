#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/approved_action.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::approvals {

// Ties an approval to the exact words or action it was asked for: the console sends it back when
// approving, and any change since makes it stale.
std::string action_digest(const nlohmann::json& approval);

// Stores a new approval (a follow-up `draft` or a request's `action`); returns it complete, with
// id, status, digest and expiry.
nlohmann::json insert_approval(store::Connection& db, std::string_view organization_id,
                               nlohmann::json approval, store::TimePoint created_at, int ttl_hours);

// Newest first, as the console shows them.
std::vector<nlohmann::json> load_approvals(store::Connection& db, std::string_view organization_id);
// Those whose status is still "pending", past their time or not, newest first.
std::vector<nlohmann::json> load_pending_approvals(store::Connection& db,
                                                   std::string_view organization_id);
std::optional<nlohmann::json> find_approval(store::Connection& db, std::string_view organization_id,
                                            std::string_view approval_id);
void save_approval(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& approval);

// Approvals still waiting for a decision at `now_text`: follow-up drafts and requests for actions.
struct WaitingCounts {
  int drafts = 0;
  int requests = 0;
};
WaitingCounts count_waiting(store::Connection& db, std::string_view organization_id,
                            std::string_view now_text);
// The approvals still waiting at `now_text` that ask for an action of this kind.
std::vector<nlohmann::json> waiting_actions(store::Connection& db, std::string_view organization_id,
                                            std::string_view kind, std::string_view now_text);

// Whether an approval that expires at `expires_at` has, at `now_text` (both as iso_utc writes
// them, so they compare as text, as the stored column does), run out of time.
bool past_expiry(std::string_view expires_at, std::string_view now_text);
// A pending approval past its time reads as "expired" before anything writes it so: readers show
// the approval as of `now_text` without changing the record.
void show_as_of(nlohmann::json& approval, std::string_view now_text);
// Pending approvals past their time become "expired", each with an audit record; returns how many.
std::size_t expire_overdue(store::Connection& db, std::string_view organization_id,
                           store::TimePoint now, std::string_view correlation_id,
                           const ApprovedActions& actions);

// "the follow-up to Aroha Ngata": what a follow-up draft's approval is called in audit sentences.
std::string follow_up_subject(const nlohmann::json& approval);
// "the follow-up to Aroha Ngata", "the sales call campaign Winter hot-water checks": what any
// approval is called in audit sentences, an action by the area that declares it.
std::string approval_subject(const nlohmann::json& approval, const ApprovedActions& actions);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::approvals
