#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "areas/frame/follow_up_priority.h"
#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::frame {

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
std::string insert_call(store::Database& db, std::string_view organization_id, const NewCall& call);

// The business's calls as the console reads them, newest first.
std::vector<nlohmann::json> load_calls(store::Database& db, std::string_view organization_id,
                                       const std::optional<std::string>& outcome);

// The stored record of one call, with its draft idea.
std::optional<nlohmann::json> find_call(store::Database& db, std::string_view organization_id,
                                        std::string_view call_id);

// Calls that need a follow-up and have no draft requested yet, hottest first.
std::vector<nlohmann::json> calls_ready_to_draft(store::Database& db,
                                                 std::string_view organization_id);
void mark_drafted(store::Database& db, std::string_view call_id);

}  // namespace zavo::areas::frame
