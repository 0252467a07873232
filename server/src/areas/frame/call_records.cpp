/*
 * Stores calls and reads them back. Each row holds the full record as JSON in data, plus columns
 * that the queries filter and sort on. insert_call judges the follow-up before writing, so readers
 * work from a stored verdict; calls_ready_to_draft picks the calls that need a follow-up and
 * aren't drafted, and mark_drafted takes a call out of that list.
 */
#include "areas/frame/call_records.h"

#include "store/ids.h"

namespace zavo::areas::frame {
namespace {

// Works on its own copy, so the stored record keeps its draft idea. Only load_calls strips it;
// find_call and calls_ready_to_draft return it.
nlohmann::json console_call(nlohmann::json stored) {
  stored.erase("draft_idea");
  return stored;
}

}  // namespace

std::string insert_call(store::Database& db, std::string_view organization_id,
                        const NewCall& call) {
  const std::string id = store::new_id("call");
  const FollowUpJudgement judgement = judge_follow_up(call.facts);
  nlohmann::json record = {
      {"id", id},
      {"source_timestamp", store::iso_utc(call.at)},
      {"direction", call.direction},
      {"external_id", call.external_id},
      {"contact_name", call.contact_name ? nlohmann::json(*call.contact_name) : nullptr},
      {"need", call.need},
      {"outcome", call.outcome},
      {"summary", call.summary},
      {"needs_follow_up", judgement.needs_follow_up},
      {"priority", judgement.priority ? priority_json(*judgement.priority) : nlohmann::json()},
      {"follow_up_reason", judgement.no_follow_up_reason},
      {"draft_idea",
       {{"channel", call.draft.channel},
        {"subject", call.draft.subject},
        {"content", call.draft.content}}},
  };
  // Outcome, time and follow-up flag are written both here and in the JSON, so a change to one
  // must reach the other. drafted isn't set, so a new row takes the column's default.
  db.prepare(
        "INSERT INTO calls (id, organization_id, source_timestamp, outcome, needs_follow_up, data) "
        "VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(id, organization_id, store::iso_utc(call.at), call.outcome,
                judgement.needs_follow_up, record.dump())
      .run();
  return id;
}

std::vector<nlohmann::json> load_calls(store::Database& db, std::string_view organization_id,
                                       const std::optional<std::string>& outcome) {
  // The newest call must come first: day_window in today_routes.cpp takes the front element as the
  // latest.
  auto statement = db.prepare(
      "SELECT data FROM calls WHERE organization_id = ? AND (? IS NULL OR outcome = ?) "
      "ORDER BY source_timestamp DESC, id");
  statement.bind_all(organization_id, outcome, outcome);
  std::vector<nlohmann::json> calls;
  while (statement.step()) {
    calls.push_back(console_call(nlohmann::json::parse(statement.text(0))));
  }
  return calls;
}

std::optional<nlohmann::json> find_call(store::Database& db, std::string_view organization_id,
                                        std::string_view call_id) {
  auto statement = db.prepare("SELECT data FROM calls WHERE organization_id = ? AND id = ?");
  statement.bind_all(organization_id, call_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return nlohmann::json::parse(statement.text(0));
}

std::vector<nlohmann::json> calls_ready_to_draft(store::Database& db,
                                                 std::string_view organization_id) {
  // Equal scores go to the call that has waited longest. SQLite puts NULL last in descending
  // order, so a call without a score follows the scored ones.
  auto statement = db.prepare(
      "SELECT data FROM calls WHERE organization_id = ? AND needs_follow_up = 1 AND drafted = 0 "
      "ORDER BY json_extract(data, '$.priority.score') DESC, source_timestamp");
  statement.bind_all(organization_id);
  std::vector<nlohmann::json> calls;
  while (statement.step()) {
    calls.push_back(nlohmann::json::parse(statement.text(0)));
  }
  return calls;
}

void mark_drafted(store::Database& db, std::string_view call_id) {
  db.prepare("UPDATE calls SET drafted = 1 WHERE id = ?").bind_all(call_id).run();
}

}  // namespace zavo::areas::frame
