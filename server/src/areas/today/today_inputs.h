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

// What the day's page takes from the business's calls, and from nothing else.
struct DayCalls {
  // Oldest first.
  std::vector<DayCall> calls;
  std::int64_t ready_to_draft = 0;
};

// What the day's page is made from that changes only when the business's data does, with the
// parts that do not depend on the time of the request already written as JSON text. The window,
// the waiting times and which pending approvals have expired are worked out from these on every
// request.
struct TodayInputs {
  std::shared_ptr<const DayCalls> calls;
  // The "expires_at" of every pending approval of every kind, soonest first (they sort as text).
  std::vector<std::string> pending_expiries;
  // Every pending follow-up draft, highest priority first.
  std::vector<WaitingDraft> pending_drafts;
  // Office drafts (quotes, invoices, posts …) waiting for a decision; they wait until decided.
  std::int64_t undecided_office_drafts = 0;
  std::string attention_json;
};

std::shared_ptr<const DayCalls> read_day_calls(store::Connection& db,
                                               std::string_view organization_id);
// The rest read afresh, with the calls part given.
TodayInputs read_today_inputs(store::Connection& db, std::string_view organization_id,
                              std::shared_ptr<const DayCalls> calls);

// How new a request's view of one business is (see Store::generation_of): of all its data, and of
// its calls.
struct TodayGenerations {
  std::uint64_t business = 0;
  std::uint64_t calls = 0;
};
TodayGenerations today_generations(const store::Store& store, std::string_view organization_id,
                                   std::uint64_t as_of);

// Keeps each business's inputs from one generation of its data to the next: a request whose
// generation matches reuses them; after a write that touched the business but not its calls, only
// the calls part is kept, since reading two years of calls is most of the work.
class TodayInputsCache {
 public:
  std::shared_ptr<const TodayInputs> get(store::Connection& db, std::string_view organization_id,
                                         TodayGenerations generations);

 private:
  struct Entry {
    TodayGenerations generations;
    std::shared_ptr<const TodayInputs> inputs;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zavo::areas::today
