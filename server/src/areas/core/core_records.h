#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/core/core_snapshot.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::core {

// Team notes: short facts the business wants Ask ZAVO to know, oldest first.
std::vector<TeamNote> load_notes(store::Connection& db, std::string_view organization_id);
TeamNote insert_note(store::Connection& db, std::string_view organization_id, std::string_view text,
                     store::TimePoint at);
// False when the business has no such note.
bool delete_note(store::Connection& db, std::string_view organization_id, std::string_view note_id);

// Conversations belong to one person in one business.
struct Person {
  std::string_view organization_id;
  std::string_view user_id;
};

// The person's conversation they asked in last.
std::optional<std::string> latest_conversation(store::Connection& db, const Person& person);
bool owns_conversation(store::Connection& db, const Person& person,
                       std::string_view conversation_id);
std::string start_conversation(store::Connection& db, const Person& person, store::TimePoint at);

// Messages as the console reads them (id, role, text, actions, sources, brain, note, created_at,
// verified and perhaps feedback), oldest first.
std::vector<nlohmann::json> load_messages(store::Connection& db, std::string_view organization_id,
                                          std::string_view conversation_id);
// Stores the message (its id and created_at are given to it) and marks the conversation used.
nlohmann::json add_message(store::Connection& db, std::string_view organization_id,
                           std::string_view conversation_id, nlohmann::json message,
                           store::TimePoint at);
// An answer in one of the person's own conversations.
std::optional<nlohmann::json> find_own_answer(store::Connection& db, const Person& person,
                                              std::string_view message_id);
void save_message(store::Connection& db, std::string_view organization_id,
                  const nlohmann::json& message);

// Questions asked and answered by the AI brain on one New Zealand day ("2026-05-04").
struct DayCount {
  int asked = 0;
  int ai_answers = 0;
};
DayCount count_on(store::Connection& db, std::string_view organization_id, std::string_view day);
void count_question(store::Connection& db, std::string_view organization_id, std::string_view day,
                    bool ai_answer);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::core
