#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/database.h"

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
std::optional<nlohmann::json> find_approval(store::Connection& db, std::string_view organization_id,
                                            std::string_view approval_id);
void save_approval(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& approval);

// Pending approvals past their time become "expired", each with an audit record.
void expire_overdue(store::Connection& db, std::string_view organization_id, store::TimePoint now,
                    std::string_view correlation_id);

// "the follow-up to Aroha Ngata", "the campaign Winter hot-water checks": for audit sentences.
std::string approval_subject(const nlohmann::json& approval);

}  // namespace zavo::areas::approvals
