#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "areas/calls/follow_up_priority.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::calls {

// What a follow-up writer would say to this caller.
struct DraftIdea {
  std::string channel;  // "sms" or "email"
  std::string subject;
  std::string content;
};

// A call as the phone system reports it.
struct NewCall {
  std::string external_id;
  store::TimePoint at;
  std::string direction = "inbound";
  std::optional<std::string> contact_name;
  std::string need;
  std::string outcome;
  std::string summary;
  CallFacts facts;
  DraftIdea draft;
};

// Judges the call's follow-up and stores it; returns its id.
std::string insert_call(store::Connection& db, std::string_view organization_id,
                        const NewCall& call);

// The business's calls as the console reads them, newest first.
std::vector<nlohmann::json> load_calls(store::Connection& db, std::string_view organization_id,
                                       const std::optional<std::string>& outcome);

// A call as the console reads it, and whether its follow-up draft was asked for.
struct CallHistoryEntry {
  nlohmann::json call;
  bool drafted = false;
};
// Every call of the business, newest first.
std::vector<CallHistoryEntry> load_call_history(store::Connection& db,
                                                std::string_view organization_id);
// The one table the call history and the count of calls ready to draft read, so that what is
// derived from them alone can tell when it changed (store::Store::generation_of).
inline constexpr std::string_view kCallsTable = "calls";

// The stored record of one call, with its draft idea.
std::optional<nlohmann::json> find_call(store::Connection& db, std::string_view organization_id,
                                        std::string_view call_id);

// Calls that need a follow-up and have no draft requested yet, hottest first.
std::vector<nlohmann::json> calls_ready_to_draft(store::Connection& db,
                                                 std::string_view organization_id);
std::int64_t count_ready_to_draft(store::Connection& db, std::string_view organization_id);
// Calls between the two times (inclusive) whose follow-up draft was asked for.
std::int64_t count_drafted_between(store::Connection& db, std::string_view organization_id,
                                   store::TimePoint start, store::TimePoint end);
void mark_drafted(store::Connection& db, std::string_view organization_id,
                  std::string_view call_id);

// Totals by outcome, and how many need a follow-up and are ready to draft.
nlohmann::json calls_summary(store::Connection& db, std::string_view organization_id);
// The phone's number for the next imported call.
int next_call_number(store::Connection& db, std::string_view organization_id);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::calls
