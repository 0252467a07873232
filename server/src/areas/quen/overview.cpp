/*
 * Works out the receptionist's recent figures from lists already loaded, without touching the
 * database. overview goes through the calls once for the totals and wins, leaves tasks and leads
 * to helpers, and returns plain JSON that overview_text can then write out in stage order. Lists
 * keep the order they came in, so wins and next tasks rely on the caller's sorting.
 */
#include "areas/quen/overview.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "areas/quen/lead_stages.h"
#include "calendar/nz_time.h"

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

constexpr std::size_t kNextTasks = 5;

// The caller never spoke with the receptionist on these.
constexpr std::array<std::string_view, 4> kNotConnected = {"voicemail", "no_answer", "busy",
                                                           "failed"};
// The call ended with a booking or a lead: it went well.
constexpr std::array<std::string_view, 2> kWon = {"booked", "lead_captured"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& codes, const json& outcome) {
  return outcome.is_string() &&
         std::find(codes.begin(), codes.end(), outcome.get<std::string>()) != codes.end();
}

bool is_practice(const json& call) {
  return call.value("channel", "") == "browser";
}

// Phone minutes are counted as the phone company bills them: each call rounded up.
long billed_minutes(const json& call) {
  const long seconds = call.value("duration_secs", 0L);
  // Adding 59 before the whole-number division rounds up: 0 seconds give 0 minutes, 1 and 60 give
  // 1, and 61 gives 2.
  return (seconds + 59) / 60;
}

json task_figures(const std::vector<json>& open_tasks, store::TimePoint now) {
  const auto today = calendar::nz_day(now);
  int overdue = 0;
  int due_today = 0;
  json next = json::array();
  for (const auto& task : open_tasks) {
    // Taken before the due date is read, so a task without one can still be listed when fewer than
    // five come before it.
    if (next.size() < kNextTasks) {
      next.push_back(task_list_entry(task));
    }
    const auto due = task.value("due", json());
    const auto at = due.is_string() ? store::parse_iso_utc(due.get<std::string>()) : std::nullopt;
    if (!at) {
      continue;
    }
    const auto day = calendar::nz_day(*at);
    // Whole New Zealand days are compared, not moments: a task due at 9 am today is still due
    // today at noon, not overdue.
    overdue += day < today ? 1 : 0;
    due_today += day == today ? 1 : 0;
  }
  return {{"open", open_tasks.size()},
          {"overdue", overdue},
          {"due_today", due_today},
          {"next", std::move(next)}};
}

json pipeline(const std::map<std::string, int, std::less<>>& lead_stages) {
  json counts = json::object();
  // Going by kLeadStages gives every stage a figure, 0 included, and leaves out leads whose code
  // isn't in the list.
  for (const auto stage : kLeadStages) {
    const auto found = lead_stages.find(stage);
    counts[std::string(stage)] = found == lead_stages.end() ? 0 : found->second;
  }
  return counts;
}

}  // namespace

std::string overview_since(store::TimePoint now) {
  return store::iso_utc(now - std::chrono::hours(24) * kOverviewDays);
}

json call_list_entry(const json& call) {
  json entry = json::object();
  for (const char* key :
       {"id", "who", "channel", "caller", "started", "direction", "outcome", "summary"}) {
    // Missing fields are written as null, so entries always have the same keys.
    entry[key] = call.value(key, json());
  }
  return entry;
}

json task_list_entry(const json& task) {
  json entry = json::object();
  for (const char* key : {"id", "title", "lead_name", "due", "detail"}) {
    entry[key] = task.value(key, json());
  }
  return entry;
}

std::string overview_text(const json& overview) {
  // Invalid UTF-8 is replaced, because dump would otherwise throw on it.
  auto ordered =
      nlohmann::ordered_json::parse(overview.dump(-1, ' ', false, json::error_handler_t::replace));
  nlohmann::ordered_json stages = nlohmann::ordered_json::object();
  for (const auto stage : kLeadStages) {
    stages[std::string(stage)] = overview["pipeline"].value(std::string(stage), 0);
  }
  ordered["pipeline"] = std::move(stages);
  return ordered.dump(-1, ' ', false, json::error_handler_t::replace);
}

json overview(const OverviewInputs& inputs) {
  int calls = 0;
  int connected = 0;
  long minutes = 0;
  json wins = json::array();
  for (const auto& call : inputs.calls) {
    if (is_practice(call)) {
      continue;
    }
    ++calls;
    minutes += billed_minutes(call);
    const json outcome = call.value("outcome", json());
    // A call without an outcome is in neither list, so it counts as connected but not as won.
    if (!one_of(kNotConnected, outcome)) {
      ++connected;
    }
    if (one_of(kWon, outcome)) {
      wins.push_back(call_list_entry(call));
    }
  }
  const auto won = wins.size();
  // The two outcome lists share no code, so the win rate stays between 0 and 1: 1 won of 4
  // connected gives 0.25. With none connected it is null rather than a division by zero.
  return {{"days", kOverviewDays},
          {"calls", calls},
          {"minutes", minutes},
          {"connected", connected},
          {"won", won},
          {"win_rate", connected == 0 ? json() : json(static_cast<double>(won) / connected)},
          {"tasks", task_figures(inputs.open_tasks, inputs.now)},
          {"pipeline", pipeline(inputs.lead_stages)},
          {"wins", std::move(wins)},
          {"setup", inputs.setup}};
}

}  // namespace zavo::areas::quen
