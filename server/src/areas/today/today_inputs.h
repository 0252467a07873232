#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::today {

// One call as the day's page uses it.
struct DayCall {
  std::optional<store::TimePoint> at;
  // As stored; the drafted count compares it as text, as the calls' own records do.
  std::string stamp;
  bool drafted = false;
  bool needs_follow_up = false;
  int score = 0;
  // "Aroha Ngata is the hottest lead: a leaking cylinder.", should this call be the hottest.
  std::string hottest_lead;
  // Its entry on the day strip, as JSON text.
  std::string strip_json;
};

// A follow-up draft waiting for its OK, as the queue shows it.
struct WaitingDraft {
  std::optional<store::TimePoint> created;
  // As stored: past it, the draft no longer waits.
  std::string expires_at;
  // Its queue entry as JSON text up to the waiting time, which depends on the hour of asking.
  std::string json_before_waiting_hours;
};

// What the day's page is made from that changes only when the business's data does, with the
// parts that do not depend on the time of the request already written as JSON text. The window,
// the waiting times and which pending approvals have expired are worked out from these on every
// request.
struct TodayInputs {
  // Oldest first.
  std::vector<DayCall> calls;
  std::int64_t ready_to_draft = 0;
  // The "expires_at" of every pending approval of every kind, soonest first (they sort as text).
  std::vector<std::string> pending_expiries;
  // Every pending follow-up draft, highest priority first.
  std::vector<WaitingDraft> pending_drafts;
  // Office drafts (quotes, invoices, posts …) waiting for a decision; they wait until decided.
  std::int64_t undecided_office_drafts = 0;
  std::string attention_json;
};

TodayInputs read_today_inputs(store::Connection& db, std::string_view organization_id);

// Keeps each business's inputs from one generation of its data to the next (see
// Store::generation_of): a request whose generation matches reuses them, a committed write that
// touched the business makes them stale.
class TodayInputsCache {
 public:
  std::shared_ptr<const TodayInputs> get(store::Connection& db, std::string_view organization_id,
                                         std::uint64_t generation);

 private:
  struct Entry {
    std::uint64_t generation = 0;
    std::shared_ptr<const TodayInputs> inputs;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zavo::areas::today
