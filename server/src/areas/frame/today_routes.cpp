/*
 * Builds the whole Today page in one reply. It first settles overdue approvals and picks a 24-hour
 * window from the business's calls; the calls inside that window feed the strip, the pipeline
 * counts and the one-sentence finding. Pending approvals give the waiting count and the review
 * queue, and these counts together choose the next action. Pause state, connections and recent
 * workflows add the attention notices. The window covers only part of the page: waiting items and
 * calls ready to draft are counted whatever their age.
 */
#include <algorithm>

#include "areas/area_support.h"
#include "areas/frame/approval_records.h"
#include "areas/frame/call_records.h"
#include "areas/frame/frame_routes.h"
#include "areas/frame/safety_records.h"
#include "areas/frame/workflow_engine.h"
#include "store/org_settings.h"

namespace zavo::areas::frame {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using namespace std::chrono_literals;

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

struct DayWindow {
  store::TimePoint start;
  store::TimePoint end;
  // True when the window was moved back to the latest call instead of ending now.
  bool is_latest_day;
};

// The last 24 hours when they had calls; otherwise the 24 hours up to the latest call.
DayWindow day_window(const std::vector<json>& calls_newest_first, store::TimePoint now) {
  if (calls_newest_first.empty()) {
    return {now - 24h, now, false};
  }
  // Relies on load_calls putting the newest call first. An unreadable timestamp counts as now,
  // which gives the ordinary window.
  const auto latest =
      store::parse_iso_utc(calls_newest_first.front()["source_timestamp"].get<std::string>())
          .value_or(now);
  if (latest >= now - 24h) {
    return {now - 24h, now, false};
  }
  // Still 24 hours long, but closing an hour after the latest call: a latest call on Monday at
  // 10:00 gives Sunday 11:00 to Monday 11:00.
  return {latest - 24h + 1h, latest + 1h, true};
}

std::string finding(const std::vector<json>& strip_calls, std::size_t waiting) {
  if (strip_calls.empty()) {
    return "No calls in this window yet. Your receptionist answers every call and notes what "
           "happens next.";
  }
  const json* hottest = nullptr;
  // needs_follow_up is tested first because a call without a follow-up may have a null priority
  // and so no score to read. The strict > keeps the first of equal scores, which is the earliest
  // call, as today passes them oldest first.
  for (const auto& call : strip_calls) {
    if (call["needs_follow_up"] == true &&
        (hottest == nullptr ||
         call["priority"]["score"].get<int>() > (*hottest)["priority"]["score"].get<int>())) {
      hottest = &call;
    }
  }
  if (hottest == nullptr) {
    return "Every call was handled during the call itself. Nothing needs a follow-up.";
  }
  const std::string who = (*hottest)["contact_name"].is_string()
                              ? (*hottest)["contact_name"].get<std::string>()
                              : std::string("A caller without a name");
  std::string need = (*hottest)["need"].get<std::string>();
  // Lowers an ASCII capital so the need reads on inside the sentence: "Quote for a boiler" becomes
  // "quote for a boiler".
  if (!need.empty() && need[0] >= 'A' && need[0] <= 'Z') {
    need[0] = static_cast<char>(need[0] - 'A' + 'a');
  }
  std::string text = who + " is the hottest lead: " + need + ".";
  if (waiting > 0) {
    text += " " + plural(waiting, "item waits", "items wait") + " for your OK.";
  }
  return text;
}

Reply today(Call& call) {
  const auto& org = call.caller.organization_id;
  const auto now = store::now();
  // Must run before load_approvals, so the counts and the queue see the states it leaves.
  expire_overdue(call.db(), org, now, call.request_id);
  const auto calls = load_calls(call.db(), org, std::nullopt);
  const DayWindow window = day_window(calls, now);

  std::vector<json> strip_calls;
  // Both ends of the window count, and a call whose time can't be read is left out.
  for (const auto& c : calls) {
    const auto at = store::parse_iso_utc(c["source_timestamp"].get<std::string>());
    if (at && *at >= window.start && *at <= window.end) {
      strip_calls.push_back(c);
    }
  }
  // The strip runs from oldest to newest, the reverse of what load_calls gives.
  std::reverse(strip_calls.begin(), strip_calls.end());

  json strip = json::array();
  std::size_t needs = 0;
  for (const auto& c : strip_calls) {
    strip.push_back({{"id", c["id"]},
                     {"at", c["source_timestamp"]},
                     {"contact", c["contact_name"]},
                     {"outcome", c["outcome"]},
                     {"level", c["priority"].is_object() ? c["priority"]["level"] : json()}});
    needs += c["needs_follow_up"] == true ? 1 : 0;
  }

  const auto approvals = load_approvals(call.db(), org);
  std::vector<json> waiting_drafts;
  std::size_t waiting = 0;
  for (const auto& approval : approvals) {
    if (approval["status"] != "pending") {
      continue;
    }
    // Every pending approval counts as waiting, but only those with a draft enter the queue, so
    // queue_total can be smaller than the waiting count.
    ++waiting;
    if (approval.contains("draft")) {
      waiting_drafts.push_back(approval);
    }
  }
  // Highest score first. A draft without a priority counts as -1 and sinks below those scored 0 or
  // more; the stable sort keeps the loaded order between equals.
  std::stable_sort(waiting_drafts.begin(), waiting_drafts.end(), [](const json& a, const json& b) {
    return a["draft"].value("priority", json::object()).value("score", -1) >
           b["draft"].value("priority", json::object()).value("score", -1);
  });
  json queue = json::array();
  // Shows at most five; queue_total still tells how many there are.
  for (const auto& approval : waiting_drafts) {
    if (queue.size() == 5) {
      break;
    }
    // An unreadable creation time becomes now, so the wait shows as 0 hours. A wait of 90 minutes
    // gives 5400 / 3600 = 1.5.
    const auto created =
        store::parse_iso_utc(approval["created_at"].get<std::string>()).value_or(now);
    const auto& draft = approval["draft"];
    queue.push_back(
        {{"approval_id", approval["id"]},
         {"contact", draft["contact_name"]},
         {"priority", draft.contains("priority") ? json{{"level", draft["priority"]["level"]},
                                                        {"reasons", draft["priority"]["reasons"]}}
                                                 : json()},
         {"waiting_hours", std::chrono::duration<double>(now - created).count() / 3600.0}});
  }

  std::size_t drafted = 0;
  {
    // Compares times in their stored form, so both sides need the same format: insert_call and
    // these bounds all use store::iso_utc.
    auto statement = call.db().prepare(
        "SELECT count(*) FROM calls WHERE organization_id = ? AND drafted = 1 AND "
        "source_timestamp >= ? AND source_timestamp <= ?");
    statement.bind_all(org, store::iso_utc(window.start), store::iso_utc(window.end));
    statement.step();
    drafted = static_cast<std::size_t>(statement.integer(0));
  }
  std::size_t ready_to_draft = 0;
  {
    // Not tied to the window: older calls still without a draft can set the next action.
    auto statement = call.db().prepare(
        "SELECT count(*) FROM calls WHERE organization_id = ? AND needs_follow_up = 1 AND "
        "drafted = 0");
    statement.bind_all(org);
    statement.step();
    ready_to_draft = static_cast<std::size_t>(statement.integer(0));
  }

  json next_action;
  // The first match wins: reviewing comes before drafting, and drafting before importing. With 2
  // items waiting and 3 calls to draft, the page offers "Review 2 waiting items".
  if (waiting > 0) {
    next_action = {{"target", "review"},
                   {"label", "Review " + plural(waiting, "waiting item", "waiting items")}};
  } else if (ready_to_draft > 0) {
    next_action = {{"target", "draft"},
                   {"label", "Draft " + plural(ready_to_draft, "follow-up", "follow-ups")}};
  } else if (calls.empty()) {
    next_action = {{"target", "practice"}, {"label", "Try a practice call"}};
  } else {
    next_action = {{"target", "import"}, {"label", "Check for new calls"}};
  }

  json attention = json::array();
  const auto admin = store::read_org_setting_or(call.db(), org, "admin", default_admin_status());
  if (admin.value("paused", false)) {
    attention.push_back({{"kind", "paused"},
                         {"text", "This business is paused: no new imports, drafts or actions."}});
  }
  for (const auto& connection : load_connections(call.db(), org)) {
    const std::string name = connection["provider"] == "quen" ? "phone" : "office";
    if (connection["status"] != "active") {
      attention.push_back(
          {{"kind", "connection"}, {"text", "The " + name + " connection is revoked."}});
    } else if (connection["last_sync_status"] == "failed") {
      attention.push_back({{"kind", "import"}, {"text", "The last import from the phone failed."}});
    }
  }
  // One notice is enough however many workflows are in trouble, so the loop stops at the first.
  for (const auto& workflow : load_workflows(call.db(), org, 5)) {
    if (workflow["state"] == "retryable" || workflow["state"] == "failed" ||
        workflow["state"] == "completed_with_failures") {
      attention.push_back(
          {{"kind", "workflow"}, {"text", "Some follow-up drafts could not be written yet."}});
      break;
    }
  }

  return Reply::ok(
      {{"pipeline",
        json::array({{{"stage", "calls"}, {"label", "Calls"}, {"count", strip_calls.size()}},
                     {{"stage", "needs"}, {"label", "Need a follow-up"}, {"count", needs}},
                     {{"stage", "drafted"}, {"label", "Follow-ups drafted"}, {"count", drafted}},
                     {{"stage", "waiting"}, {"label", "Waiting for you"}, {"count", waiting}}})},
       {"strip", strip},
       {"window",
        {{"start", store::iso_utc(window.start)},
         {"end", store::iso_utc(window.end)},
         {"is_latest_day", window.is_latest_day}}},
       {"finding", finding(strip_calls, waiting)},
       {"next_action", next_action},
       {"attention", attention},
       {"queue", queue},
       {"queue_total", waiting_drafts.size()}});
}

}  // namespace

void register_today_routes(http::Router& router) {
  router.get("/v1/today", Access::member, today);
}

}  // namespace zavo::areas::frame
