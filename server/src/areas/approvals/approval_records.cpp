/*
 * Keeps each business's approval requests as JSON documents and works out their digest, wording
 * and expiry. insert_approval fixes the id, times and digest; expire_overdue later closes the
 * pending ones whose time has passed and audits each. Times are compared as text, in SQL and in
 * C++ alike, so every time passed in must have the form iso_utc writes, and that form must sort by
 * time.
 */
#include "areas/approvals/approval_records.h"

#include "areas/audit/audit_log.h"
#include "store/digest.h"
#include "store/document_table.h"
#include "store/ids.h"

namespace zavo::areas::approvals {
namespace {

// Built on first use and shared from then on. The listed fields are the ones the conditions below
// filter and sort on as plain columns.
const store::DocumentTable& approvals_table() {
  static const store::DocumentTable table(
      {.table = "approvals", .columns = {"status", "created_at", "expires_at"}});
  return table;
}

// The id settles the order of requests created at the same time.
constexpr std::string_view kPending = "status = 'pending' ORDER BY created_at DESC, id";
// The exact opposite of the "expires_at > ?" used for waiting requests: one that expires at
// 12:00:00 is overdue at 12:00:00 and no longer counted as waiting.
constexpr std::string_view kOverdue = "status = 'pending' AND expires_at <= ?";
// Pending and not yet past expires_at: the range approvals_pending_by_expiry holds in order.
constexpr std::string_view kWaitingCountsSql =
    "SELECT coalesce(sum(json_type(data, '$.draft') IS NOT NULL), 0), count(*) FROM approvals "
    "WHERE organization_id = ? AND status = 'pending' AND expires_at > ?";
// The time is bound before the kind, the reverse of the parameter order of waiting_actions.
constexpr std::string_view kWaitingOfKind =
    "status = 'pending' AND expires_at > ? AND json_extract(data, '$.action.kind') = ?";

}  // namespace

// Covers only the action and four draft fields, so deciding or expiring a request leaves its
// digest alone while an edited content changes it. Missing parts are filled with null or empty
// text, and JSON objects keep their keys sorted, so equal content gives the same digest whatever
// order it was built in.
std::string action_digest(const nlohmann::json& approval) {
  nlohmann::json bound = {{"action", approval.value("action", nlohmann::json())}};
  if (approval.contains("draft") && approval["draft"].is_object()) {
    const auto& draft = approval["draft"];
    bound["draft"] = {{"contact_name", draft.value("contact_name", nlohmann::json())},
                      {"channel", draft.value("channel", "")},
                      {"subject", draft.value("subject", "")},
                      {"content", draft.value("content", "")}};
  }
  return store::sha256_hex(bound.dump());
}

// A status or decision field the caller supplies is kept, but the id, times and digest are always
// overwritten. With ttl_hours 24, a request created at 09:00 expires at 09:00 the next day. The
// completed document is returned so the caller learns its id.
nlohmann::json insert_approval(store::Connection& db, std::string_view organization_id,
                               nlohmann::json approval, store::TimePoint created_at,
                               int ttl_hours) {
  approval["id"] = store::new_id("apr");
  if (!approval.contains("status")) {
    approval["status"] = "pending";
  }
  for (const char* key : {"decided_by", "decided_at", "decision_reason"}) {
    if (!approval.contains(key)) {
      approval[key] = nullptr;
    }
  }
  approval["created_at"] = store::iso_utc(created_at);
  approval["expires_at"] = store::iso_utc(created_at + std::chrono::hours(ttl_hours));
  approval["action_digest"] = action_digest(approval);
  approvals_table().insert(db, organization_id, approval["id"].get<std::string>(), approval);
  return approval;
}

std::vector<nlohmann::json> load_approvals(store::Connection& db,
                                           std::string_view organization_id) {
  return approvals_table().list(db, organization_id);
}

std::vector<nlohmann::json> load_pending_approvals(store::Connection& db,
                                                   std::string_view organization_id) {
  return approvals_table().select(db, organization_id, kPending);
}

std::optional<nlohmann::json> find_approval(store::Connection& db, std::string_view organization_id,
                                            std::string_view approval_id) {
  return approvals_table().find(db, organization_id, approval_id);
}

// The document must already carry its id. The digest is stored as it stands, not worked out again.
void save_approval(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& approval) {
  approvals_table().save(db, organization_id, approval["id"].get<std::string>(), approval);
}

std::string follow_up_subject(const nlohmann::json& approval) {
  const auto& draft = approval.value("draft", nlohmann::json::object());
  // Fetched as JSON rather than text because the name may be null; anything but a string reads as
  // "the caller".
  const auto name = draft.value("contact_name", nlohmann::json());
  return "the follow-up to " + (name.is_string() ? name.get<std::string>() : "the caller");
}

std::string approval_subject(const nlohmann::json& approval, const ApprovedActions& actions) {
  if (approval.contains("action") && approval["action"].is_object()) {
    return actions.subject(approval["action"]);
  }
  return follow_up_subject(approval);
}

// The query gives drafts and the total, and the rest is the difference: 5 waiting with 3 drafts
// returns {3, 2}. With nothing waiting, sum is NULL and coalesce turns it into 0.
WaitingCounts count_waiting(store::Connection& db, std::string_view organization_id,
                            std::string_view now_text) {
  auto statement = db.prepare(kWaitingCountsSql);
  statement.bind_all(organization_id, now_text);
  statement.step();
  const auto drafts = static_cast<int>(statement.integer(0));
  return {drafts, static_cast<int>(statement.integer(1)) - drafts};
}

std::vector<nlohmann::json> waiting_actions(store::Connection& db, std::string_view organization_id,
                                            std::string_view kind, std::string_view now_text) {
  return approvals_table().select(db, organization_id, kWaitingOfKind, now_text, kind);
}

// An empty expires_at sorts before any time, so a request without one counts as past its expiry.
bool past_expiry(std::string_view expires_at, std::string_view now_text) {
  return expires_at <= now_text;
}

// Changes only the document in memory. Readers thus see "expired" at once, while the stored row
// stays pending until expire_overdue reaches it.
void show_as_of(nlohmann::json& approval, std::string_view now_text) {
  if (approval.value("status", "") == "pending" &&
      past_expiry(approval.value("expires_at", ""), now_text)) {
    approval["status"] = "expired";
  }
}

// Saving the new status takes a request out of kOverdue, so a second run neither expires nor
// audits it again. The count returned is part of how the office sweep decides whether to commit.
std::size_t expire_overdue(store::Connection& db, std::string_view organization_id,
                           store::TimePoint now, std::string_view correlation_id,
                           const ApprovedActions& actions) {
  auto overdue = approvals_table().select(db, organization_id, kOverdue, store::iso_utc(now));
  for (auto& approval : overdue) {
    approval["status"] = "expired";
    save_approval(db, organization_id, approval);
    audit::record(db, {.organization_id = std::string(organization_id),
                       .action = "approval.expired",
                       .sentence = "The request for " + approval_subject(approval, actions) +
                                   " expired without a decision.",
                       .actor_name = std::nullopt,
                       .correlation_id = std::string(correlation_id),
                       .metadata = {{"approval_id", approval["id"]}},
                       .at = now});
  }
  return overdue.size();
}

// Built from the same constants and table as the functions above, so a changed condition shows up
// here too.
store::HotQueries hot_queries() {
  return {{"approvals.list", approvals_table().list_sql()},
          {"approvals.pending", approvals_table().select_sql(kPending)},
          {"approvals.find", approvals_table().find_sql()},
          {"approvals.overdue", approvals_table().select_sql(kOverdue)},
          {"approvals.count_waiting", std::string(kWaitingCountsSql)},
          {"approvals.waiting_of_kind", approvals_table().select_sql(kWaitingOfKind)}};
}

}  // namespace zavo::areas::approvals
