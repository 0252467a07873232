/*
 * Keeps each approval request as one JSON document in a table row, with its id, organization,
 * status and dates copied into columns for queries. insert_approval completes and stores a
 * request; a later change alters the loaded document and hands it to save_approval, as
 * expire_overdue does. Reads return the stored status without looking at the clock, so an overdue
 * request stays "pending" until expire_overdue has run for its organization.
 */
#include "areas/frame/approval_records.h"

#include "audit/audit_log.h"
#include "store/digest.h"
#include "store/ids.h"

namespace zavo::areas::frame {

// Hashes the action and four fields of the draft. Status, dates and decision stay out, so deciding
// or expiring a request does not change its digest. nlohmann::json writes object keys in sorted
// order, so equal content gives equal text and an equal hash.
std::string action_digest(const nlohmann::json& approval) {
  // An absent action is entered as null and so hashes like an explicit null. A draft that is
  // missing or not an object adds no key.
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

nlohmann::json insert_approval(store::Database& db, std::string_view organization_id,
                               nlohmann::json approval, store::TimePoint created_at,
                               int ttl_hours) {
  // An id supplied by the caller is replaced, while a supplied status or decision is kept.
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
  // With ttl_hours 48, a request made on 1 July at 09:00 UTC expires on 3 July at 09:00.
  approval["expires_at"] = store::iso_utc(created_at + std::chrono::hours(ttl_hours));
  // Like the fields above, this must be set before dump() below, or the stored document would lack
  // it.
  approval["action_digest"] = action_digest(approval);
  db.prepare(
        "INSERT INTO approvals (id, organization_id, status, created_at, expires_at, data) "
        "VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(approval["id"].get<std::string>(), organization_id,
                approval["status"].get<std::string>(), approval["created_at"].get<std::string>(),
                approval["expires_at"].get<std::string>(), approval.dump())
      .run();
  return approval;
}

std::vector<nlohmann::json> load_approvals(store::Database& db, std::string_view organization_id) {
  // The id settles the order of requests made at the same time, so repeated reads agree.
  auto statement = db.prepare(
      "SELECT data FROM approvals WHERE organization_id = ? ORDER BY created_at DESC, id");
  statement.bind_all(organization_id);
  std::vector<nlohmann::json> approvals;
  while (statement.step()) {
    approvals.push_back(nlohmann::json::parse(statement.text(0)));
  }
  return approvals;
}

std::optional<nlohmann::json> find_approval(store::Database& db, std::string_view organization_id,
                                            std::string_view approval_id) {
  // With both conditions, an id that belongs to another organization gives std::nullopt, just as
  // an unknown id does.
  auto statement = db.prepare("SELECT data FROM approvals WHERE organization_id = ? AND id = ?");
  statement.bind_all(organization_id, approval_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return nlohmann::json::parse(statement.text(0));
}

void save_approval(store::Database& db, const nlohmann::json& approval) {
  // The status is written to the column and the document together, because expire_overdue selects
  // by the column while readers see the document. Both "status" and "id" must be present:
  // operator[] on a const json is undefined for a missing key.
  db.prepare("UPDATE approvals SET status = ?, data = ? WHERE id = ?")
      .bind_all(approval["status"].get<std::string>(), approval.dump(),
                approval["id"].get<std::string>())
      .run();
}

std::string approval_subject(const nlohmann::json& approval) {
  // An action object takes precedence over a draft. The results are fragments that fit inside a
  // sentence, as in "The request for the follow-up to Aroha Ngata expired without a decision."
  if (approval.contains("action") && approval["action"].is_object()) {
    const auto& action = approval["action"];
    const std::string kind = action.value("kind", "");
    if (kind == "start_quen_campaign") {
      return "starting the sales call campaign " + action.value("campaign_name", "");
    }
    if (kind == "start_tesh_mission") {
      return "starting the office work " + action.value("mission_title", "");
    }
    if (kind == "request_redteam_scan") {
      return "a Red Team test of " + action.value("target_value", "");
    }
    return "an action";
  }
  const auto& draft = approval.value("draft", nlohmann::json::object());
  const auto name = draft.value("contact_name", nlohmann::json());
  return "the follow-up to " + (name.is_string() ? name.get<std::string>() : "the caller");
}

void expire_overdue(store::Database& db, std::string_view organization_id, store::TimePoint now,
                    std::string_view correlation_id) {
  // A request that expires exactly at now is included. The test for 'pending' keeps a second run
  // from expiring and logging the same request again.
  auto statement = db.prepare(
      "SELECT data FROM approvals WHERE organization_id = ? AND status = 'pending' AND "
      "expires_at <= ?");
  statement.bind_all(organization_id, store::iso_utc(now));
  // The rows are collected before any is changed, because save_approval alters the status this
  // query selects on.
  std::vector<nlohmann::json> overdue;
  while (statement.step()) {
    overdue.push_back(nlohmann::json::parse(statement.text(0)));
  }
  for (auto& approval : overdue) {
    approval["status"] = "expired";
    save_approval(db, approval);
    audit::record(db, {.organization_id = std::string(organization_id),
                       .action = "approval.expired",
                       .sentence = "The request for " + approval_subject(approval) +
                                   " expired without a decision.",
                       .actor_name = std::nullopt,
                       .correlation_id = std::string(correlation_id),
                       .metadata = {{"approval_id", approval["id"]}},
                       .at = now});
  }
}

}  // namespace zavo::areas::frame
