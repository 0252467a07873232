/*
 * Gathers what the day's page needs about one business and keeps it in memory between requests.
 * read_today_inputs() draws on calls, approvals, office drafts, workflows and safety, and the
 * helpers above it turn those records into sort keys and ready JSON text. The cache hands out the
 * kept result while the generation matches and otherwise reads afresh. Results are constant and
 * shared by pointer, so a request can finish with one that the cache has already replaced.
 */
#include "areas/today/today_inputs.h"

#include <algorithm>

#include "areas/approvals/approval_records.h"
#include "areas/calls/call_records.h"
#include "areas/office/office_records.h"
#include "areas/safety/safety_records.h"
#include "areas/workflows/workflow_records.h"
#include "http/mid_sentence.h"
#include "http/reply.h"

namespace zavo::areas::today {
namespace {

using nlohmann::json;

// Plenty for the businesses of one server; beyond it the cache starts again rather than grow.
constexpr std::size_t kMostBusinesses = 4096;
// Bounds the search for failed follow-up work: a failure outside the workflows loaded under this
// limit raises no notice.
constexpr int kWorkflowsLooked = 5;

// A call that needs follow-up must carry a priority object, because value() throws on null. Other
// calls may lack one, which is why the strip entry checks before reading the level.
DayCall day_call(const calls::CallHistoryEntry& entry) {
  const json& call = entry.call;
  DayCall day;
  day.stamp = call.value("source_timestamp", "");
  day.at = store::parse_iso_utc(day.stamp);
  day.drafted = entry.drafted;
  day.needs_follow_up = call.value("needs_follow_up", false);
  const json priority = call.value("priority", json());
  if (day.needs_follow_up) {
    day.score = priority.value("score", 0);
    // Read as JSON first because the name may be null, and asking value() for a string would then
    // throw.
    const json contact = call.value("contact_name", json());
    const std::string need = http::mid_sentence(call.value("need", ""));
    day.hottest_lead = (contact.is_string() ? contact.get<std::string>()
                                            : std::string("A caller without a name")) +
                       " is the hottest lead: " + need + ".";
  }
  day.strip_json =
      http::json_text({{"id", call.value("id", json())},
                       {"at", call.value("source_timestamp", json())},
                       {"contact", call.value("contact_name", json())},
                       {"outcome", call.value("outcome", json())},
                       {"level", priority.is_object() ? priority.value("level", json()) : json()}});
  return day;
}

// A draft without a score gets -1 and so sorts after one that scored 0. The approval must hold a
// "draft"; read_today_inputs() filters for that.
int draft_score(const json& approval) {
  return approval["draft"].value("priority", json::object()).value("score", -1);
}

WaitingDraft waiting_draft(const json& approval) {
  const json& draft = approval["draft"];
  const json priority = draft.value("priority", json());
  std::string text =
      http::json_text({{"approval_id", approval.value("id", json())},
                       {"contact", draft.value("contact_name", json())},
                       {"priority", draft.contains("priority")
                                        ? json{{"level", priority.value("level", json())},
                                               {"reasons", priority.value("reasons", json())}}
                                        : json()}});
  // The object's keys come out in name order and "waiting_hours" is the last of them.
  text.pop_back();
  // Leaves the object open: text ending in "priority":null} now ends in
  // "priority":null,"waiting_hours": and whoever sends it must add the number and the closing
  // brace.
  text += ",\"waiting_hours\":";
  return {store::parse_iso_utc(approval.value("created_at", "")), approval.value("expires_at", ""),
          std::move(text)};
}

std::string attention_json(store::Connection& db, std::string_view organization_id) {
  json attention = json::array();
  if (safety::admin_status(db, organization_id).value("paused", false)) {
    attention.push_back({{"kind", "paused"},
                         {"text", "This business is paused: no new imports, drafts or actions."}});
  }
  for (const auto& connection : safety::load_connections(db, organization_id)) {
    const std::string name = connection.value("provider", "") == "quen" ? "phone" : "office";
    // A revoked connection gets this notice alone; a failed import is reported only while the
    // connection is active. The sync status is read as JSON because it is null before the first
    // sync.
    if (connection.value("status", "") != "active") {
      attention.push_back(
          {{"kind", "connection"}, {"text", "The " + name + " connection is revoked."}});
    } else if (connection.value("last_sync_status", json()) == "failed") {
      attention.push_back({{"kind", "import"}, {"text", "The last import from the phone failed."}});
    }
  }
  for (const auto& workflow : workflows::load_workflows(db, organization_id, kWorkflowsLooked)) {
    const std::string state = workflow.value("state", "");
    if (state == "retryable" || state == "failed" || state == "completed_with_failures") {
      attention.push_back(
          {{"kind", "workflow"}, {"text", "Some follow-up drafts could not be written yet."}});
      // One notice is enough, however many workflows failed.
      break;
    }
  }
  return http::json_text(attention);
}

}  // namespace

TodayInputs read_today_inputs(store::Connection& db, std::string_view organization_id) {
  TodayInputs inputs;
  const auto history = calls::load_call_history(db, organization_id);
  // Walked backwards to put the oldest call first.
  for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
    inputs.calls.push_back(day_call(*entry));
  }
  inputs.ready_to_draft = calls::count_ready_to_draft(db, organization_id);

  std::vector<json> drafts;
  for (auto& approval : approvals::load_pending_approvals(db, organization_id)) {
    // Taken before the approval may be moved away below. Approvals without a draft count here too,
    // so this list can be longer than the drafts.
    inputs.pending_expiries.push_back(approval.value("expires_at", ""));
    if (approval.contains("draft")) {
      drafts.push_back(std::move(approval));
    }
  }
  std::sort(inputs.pending_expiries.begin(), inputs.pending_expiries.end());
  // Stable, so equal scores keep the order they were loaded in: 40, 70, 40 becomes 70, then the
  // first 40, then the second.
  std::stable_sort(drafts.begin(), drafts.end(),
                   [](const json& a, const json& b) { return draft_score(a) > draft_score(b); });
  for (const auto& draft : drafts) {
    inputs.pending_drafts.push_back(waiting_draft(draft));
  }
  inputs.undecided_office_drafts = office::count_undecided_office_drafts(db, organization_id);
  inputs.attention_json = attention_json(db, organization_id);
  return inputs;
}

// `generation` must describe the data that `db` sees, or inputs would be kept under the wrong
// generation and handed to later requests.
std::shared_ptr<const TodayInputs> TodayInputsCache::get(store::Connection& db,
                                                         std::string_view organization_id,
                                                         std::uint64_t generation) {
  {
    // Held only for the lookup. The slow read below runs unlocked so other businesses aren't kept
    // waiting, and the lock must be released before the second one, as this mutex can't be taken
    // twice by one thread. Two requests that miss together both read.
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(std::string(organization_id));
    if (found != entries_.end() && found->second.generation == generation) {
      return found->second.inputs;
    }
  }
  auto inputs = std::make_shared<const TodayInputs>(read_today_inputs(db, organization_id));
  const std::lock_guard lock(mutex_);
  if (entries_.size() >= kMostBusinesses) {
    entries_.clear();
  }
  // Creates an empty entry for a new business, hence the null check below. If generation 8 is
  // already kept and this request has 7, the entry stays at 8 and this request still returns what
  // it read itself.
  auto& entry = entries_[std::string(organization_id)];
  // Requests of two generations may race here: keep the newer.
  if (entry.inputs == nullptr || entry.generation <= generation) {
    entry = {generation, inputs};
  }
  return inputs;
}

}  // namespace zavo::areas::today
