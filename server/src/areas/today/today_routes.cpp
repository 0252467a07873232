/*
 * Answers GET /v1/today for members with one JSON object built by hand. today() takes the
 * organization's inputs from a cache that outlives the request, chooses a 24-hour window, and
 * walks the calls once to build the strip and the pipeline counts. What depends on the clock, such
 * as expired approvals and hours waited, is worked out per request from a single `now`, while
 * ready-made JSON fragments are pasted in as they are. The same waiting count feeds both the
 * finding sentence and the suggested next action, so the two agree.
 */
#include "areas/today/today_routes.h"

#include <algorithm>

#include "areas/approvals/approval_records.h"
#include "areas/today/today_inputs.h"

namespace zavo::areas::today {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using namespace std::chrono_literals;

// Limits only the drafts listed in the reply; queue_total still counts those beyond it.
constexpr std::size_t kQueueShown = 5;

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// today() treats both ends as inside the window. is_latest_day is true only when the window was
// moved back to an older call.
struct DayWindow {
  store::TimePoint start;
  store::TimePoint end;
  bool is_latest_day;
};

// The last 24 hours when they had calls; otherwise the 24 hours up to the latest call.
DayWindow day_window(const std::vector<DayCall>& calls_oldest_first, store::TimePoint now) {
  if (calls_oldest_first.empty()) {
    return {now - 24h, now, false};
  }
  // Relies on the calls being oldest first, so the last one is the latest. If that call has no
  // time it counts as now, which keeps the ordinary last-24-hours window.
  const auto latest = calls_oldest_first.back().at.value_or(now);
  if (latest >= now - 24h) {
    return {now - 24h, now, false};
  }
  // With the latest call on Monday at 15:00 and now on Thursday, the window runs from Sunday 16:00
  // to Monday 16:00: still 24 hours, with that call an hour before the end.
  return {latest - 24h + 1h, latest + 1h, true};
}

// Picks the highest score among calls that need a follow-up. The strict comparison lets the first
// of equal scores win, and the waiting count is added only behind such a lead.
std::string finding(const std::vector<const DayCall*>& strip_calls, std::size_t waiting) {
  if (strip_calls.empty()) {
    return "No calls in this window yet. Your receptionist answers every call and notes what "
           "happens next.";
  }
  const DayCall* hottest = nullptr;
  for (const DayCall* call : strip_calls) {
    if (call->needs_follow_up && (hottest == nullptr || call->score > hottest->score)) {
      hottest = call;
    }
  }
  if (hottest == nullptr) {
    return "Every call was handled during the call itself. Nothing needs a follow-up.";
  }
  std::string text = hottest->hottest_lead;
  if (waiting > 0) {
    text += " " + plural(waiting, "item waits", "items wait") + " for your OK.";
  }
  return text;
}

// What waits for an OK at the time of asking: a pending approval past its time reads as expired
// and no longer waits, whether or not the office has written it so yet.
struct Waiting {
  // Everything waiting for a decision, as the Approvals page and its badge count it: pending
  // approvals of every kind and undecided office drafts.
  std::size_t count = 0;
  // The first few follow-up drafts of the queue, and how many there are.
  std::vector<const WaitingDraft*> queue;
  std::size_t queue_total = 0;
};

Waiting waiting_at(const TodayInputs& inputs, std::string_view now_text) {
  Waiting waiting;
  const auto& expiries = inputs.pending_expiries;
  // A binary search, so pending_expiries must hold the past times before the later ones. With five
  // expiries of which two are past, still_pending points at the third and three are counted.
  const auto still_pending = std::partition_point(
      expiries.begin(), expiries.end(),
      [&](const std::string& expires_at) { return approvals::past_expiry(expires_at, now_text); });
  waiting.count = static_cast<std::size_t>(expiries.end() - still_pending) +
                  static_cast<std::size_t>(inputs.undecided_office_drafts);
  for (const auto& draft : inputs.pending_drafts) {
    if (approvals::past_expiry(draft.expires_at, now_text)) {
      continue;
    }
    if (waiting.queue.size() < kQueueShown) {
      // Stores the address of the draft inside `inputs`, so the inputs must outlive the Waiting
      // that is returned.
      waiting.queue.push_back(&draft);
    }
    ++waiting.queue_total;
  }
  return waiting;
}

// The first match wins: decisions before drafting, drafting before fetching calls. The practice
// call is offered only when the inputs hold no calls at all, not merely when the window is empty.
json next_action(const TodayInputs& inputs, std::size_t waiting) {
  if (waiting > 0) {
    return {{"target", "approve"},
            {"label", "Review " + plural(waiting, "waiting item", "waiting items")}};
  }
  if (inputs.calls->ready_to_draft > 0) {
    return {{"target", "draft"},
            {"label", "Draft " + plural(static_cast<std::size_t>(inputs.calls->ready_to_draft),
                                        "follow-up", "follow-ups")}};
  }
  if (inputs.calls->calls.empty()) {
    return {{"target", "practice"}, {"label", "Try a practice call"}};
  }
  return {{"target", "import"}, {"label", "Check for new calls"}};
}

// The reply is put together from the JSON text the inputs keep, in the order of its keys.
Reply today(Call& call, TodayInputsCache& cache) {
  const auto now = store::now();
  const auto& organization_id = call.caller.organization_id;
  // Held until the reply is built, because strip_calls and waiting.queue keep pointers into it.
  const auto inputs =
      cache.get(call.db(), organization_id,
                today_generations(call.app.store, organization_id, call.generation));
  const auto& calls = *inputs->calls;
  const DayWindow window = day_window(calls.calls, now);
  const std::string window_start = store::iso_utc(window.start);
  const std::string window_end = store::iso_utc(window.end);

  std::vector<const DayCall*> strip_calls;
  std::size_t needs = 0;
  std::size_t drafted = 0;
  std::string strip = "[";
  for (const auto& call : calls.calls) {
    // A call without a time is left off the strip and out of the follow-up count.
    if (call.at && *call.at >= window.start && *call.at <= window.end) {
      strip_calls.push_back(&call);
      needs += call.needs_follow_up ? 1 : 0;
      strip.append(strip.size() > 1 ? "," : "").append(call.strip_json);
    }
    // Compares ISO UTC text, which sorts in time order. It uses the stamp rather than `at`, so a
    // call can count as drafted without being on the strip.
    if (call.drafted && call.stamp >= window_start && call.stamp <= window_end) {
      ++drafted;
    }
  }
  strip += "]";

  const Waiting waiting = waiting_at(*inputs, store::iso_utc(now));
  std::string queue = "[";
  for (const WaitingDraft* draft : waiting.queue) {
    // A draft with no creation time shows as having waited zero hours. Otherwise seconds are
    // divided by 3600, so 90 minutes gives 1.5.
    const auto created = draft->created.value_or(now);
    const double hours = std::chrono::duration<double>(now - created).count() / 3600.0;
    // The kept fragment is an object left open just where the hours belong; the number and the
    // closing brace complete it.
    queue.append(queue.size() > 1 ? "," : "")
        .append(draft->json_before_waiting_hours)
        .append(http::json_text(hours))
        .append("}");
  }
  queue += "]";

  // The last stage counts follow-up drafts only, whereas the reply's "waiting" field also covers
  // other approvals and office drafts.
  const json pipeline = json::array(
      {{{"stage", "calls"}, {"label", "Calls"}, {"count", strip_calls.size()}},
       {{"stage", "needs"}, {"label", "Need a follow-up"}, {"count", needs}},
       {{"stage", "drafted"}, {"label", "Follow-ups drafted"}, {"count", drafted}},
       {{"stage", "waiting"}, {"label", "Follow-ups waiting"}, {"count", waiting.queue_total}}});
  const json window_json = {
      {"start", window_start}, {"end", window_end}, {"is_latest_day", window.is_latest_day}};

  // Fragments go in unescaped, so each must already be valid JSON; the finding is plain text and
  // gets its quoting from json_text.
  std::string text = "{\"attention\":";
  text.append(inputs->attention_json)
      .append(",\"finding\":")
      .append(http::json_text(finding(strip_calls, waiting.count)))
      .append(",\"next_action\":")
      .append(http::json_text(next_action(*inputs, waiting.count)))
      .append(",\"pipeline\":")
      .append(http::json_text(pipeline))
      .append(",\"queue\":")
      .append(queue)
      .append(",\"queue_total\":")
      .append(std::to_string(waiting.queue_total))
      .append(",\"strip\":")
      .append(strip)
      .append(",\"waiting\":")
      .append(std::to_string(waiting.count))
      .append(",\"window\":")
      .append(http::json_text(window_json))
      .append("}");
  return Reply::ok_text(std::move(text));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  // The shared pointer lets copies of the handler use one cache, which lasts from request to
  // request.
  router.get(
      "/v1/today", Access::member,
      [cache = std::make_shared<TodayInputsCache>()](Call& call) { return today(call, *cache); });
}

}  // namespace zavo::areas::today
