#include "areas/today/today_routes.h"

#include "areas/approvals/approval_records.h"
#include "areas/today/today_inputs.h"

namespace zavo::areas::today {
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
  bool is_latest_day;
};

// The last 24 hours when they had calls; otherwise the 24 hours up to the latest call.
DayWindow day_window(const std::vector<DayCall>& calls_oldest_first, store::TimePoint now) {
  if (calls_oldest_first.empty()) {
    return {now - 24h, now, false};
  }
  const auto latest = calls_oldest_first.back().at.value_or(now);
  if (latest >= now - 24h) {
    return {now - 24h, now, false};
  }
  return {latest - 24h + 1h, latest + 1h, true};
}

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

json next_action(const TodayInputs& inputs) {
  if (inputs.waiting > 0) {
    return {{"target", "review"},
            {"label", "Review " + plural(inputs.waiting, "waiting item", "waiting items")}};
  }
  if (inputs.ready_to_draft > 0) {
    return {{"target", "draft"},
            {"label", "Draft " + plural(static_cast<std::size_t>(inputs.ready_to_draft),
                                        "follow-up", "follow-ups")}};
  }
  if (inputs.calls.empty()) {
    return {{"target", "practice"}, {"label", "Try a practice call"}};
  }
  return {{"target", "import"}, {"label", "Check for new calls"}};
}

// Overdue approvals expire first, which writes; the day is then read again as it now stands.
std::shared_ptr<const TodayInputs> current_inputs(Call& call, TodayInputsCache& cache,
                                                  store::TimePoint now) {
  const auto& org = call.caller.organization_id;
  auto inputs = cache.get(call.db(), org, call.generation);
  if (inputs->earliest_expiry.empty() || inputs->earliest_expiry > store::iso_utc(now)) {
    return inputs;
  }
  approvals::expire_overdue(call.db(), org, now, call.request_id);
  return std::make_shared<const TodayInputs>(read_today_inputs(call.db(), org));
}

// The reply is put together from the JSON text the inputs keep, in the order of its keys.
Reply today(Call& call, TodayInputsCache& cache) {
  const auto now = store::now();
  const auto inputs = current_inputs(call, cache, now);
  const DayWindow window = day_window(inputs->calls, now);
  const std::string window_start = store::iso_utc(window.start);
  const std::string window_end = store::iso_utc(window.end);

  std::vector<const DayCall*> strip_calls;
  std::size_t needs = 0;
  std::size_t drafted = 0;
  std::string strip = "[";
  for (const auto& call : inputs->calls) {
    if (call.at && *call.at >= window.start && *call.at <= window.end) {
      strip_calls.push_back(&call);
      needs += call.needs_follow_up ? 1 : 0;
      strip.append(strip.size() > 1 ? "," : "").append(call.strip_json);
    }
    if (call.drafted && call.stamp >= window_start && call.stamp <= window_end) {
      ++drafted;
    }
  }
  strip += "]";

  std::string queue = "[";
  for (const auto& draft : inputs->queue) {
    const auto created = draft.created.value_or(now);
    const double hours = std::chrono::duration<double>(now - created).count() / 3600.0;
    queue.append(queue.size() > 1 ? "," : "")
        .append(draft.json_before_waiting_hours)
        .append(http::json_text(hours))
        .append("}");
  }
  queue += "]";

  const json pipeline = json::array(
      {{{"stage", "calls"}, {"label", "Calls"}, {"count", strip_calls.size()}},
       {{"stage", "needs"}, {"label", "Need a follow-up"}, {"count", needs}},
       {{"stage", "drafted"}, {"label", "Follow-ups drafted"}, {"count", drafted}},
       {{"stage", "waiting"}, {"label", "Waiting for you"}, {"count", inputs->waiting}}});
  const json window_json = {
      {"start", window_start}, {"end", window_end}, {"is_latest_day", window.is_latest_day}};

  std::string text = "{\"attention\":";
  text.append(inputs->attention_json)
      .append(",\"finding\":")
      .append(http::json_text(finding(strip_calls, inputs->waiting)))
      .append(",\"next_action\":")
      .append(http::json_text(next_action(*inputs)))
      .append(",\"pipeline\":")
      .append(http::json_text(pipeline))
      .append(",\"queue\":")
      .append(queue)
      .append(",\"queue_total\":")
      .append(std::to_string(inputs->queue_total))
      .append(",\"strip\":")
      .append(strip)
      .append(",\"window\":")
      .append(http::json_text(window_json))
      .append("}");
  return Reply::ok_text(std::move(text));
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  router.get(
      "/v1/today", Access::member,
      [cache = std::make_shared<TodayInputsCache>()](Call& call) { return today(call, *cache); });
}

}  // namespace zavo::areas::today
