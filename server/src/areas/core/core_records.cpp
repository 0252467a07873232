/*
 * Keeps Ask ZAVO's team notes, conversations, messages and daily question counts in SQLite. A
 * message is stored as one JSON document beside its ids, and adding one also moves its
 * conversation's updated_at, which is what latest_conversation sorts by. Queries are bound to the
 * organization, and those that take a Person to the user as well. Functions that take a bare
 * conversation or message id do not check whose it is, so callers settle that first through
 * latest_conversation, owns_conversation or find_own_answer.
 */
#include "areas/core/core_records.h"

#include "store/ids.h"

namespace zavo::areas::core {

using nlohmann::json;

namespace {

// These four reads are constants because hot_queries hands out the same text that the functions
// run; a copy could drift from the query in use.
constexpr std::string_view kNotesSql =
    "SELECT id, text FROM core_notes WHERE organization_id = ? ORDER BY seq";
// Two conversations can carry the same updated_at text. The larger rowid then decides, so the
// choice does not vary between reads.
constexpr std::string_view kLatestConversationSql =
    "SELECT id FROM core_conversations WHERE organization_id = ? AND user_id = ? "
    "ORDER BY updated_at DESC, rowid DESC LIMIT 1";
constexpr std::string_view kMessagesSql =
    "SELECT data FROM core_messages WHERE organization_id = ? AND conversation_id = ? "
    "ORDER BY seq";
constexpr std::string_view kQuestionDaySql =
    "SELECT asked, ai_answers FROM core_question_days WHERE organization_id = ? AND day = ?";

}  // namespace

std::vector<TeamNote> load_notes(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kNotesSql);
  statement.bind_all(organization_id);
  std::vector<TeamNote> notes;
  while (statement.step()) {
    notes.push_back({statement.text(0), statement.text(1)});
  }
  return notes;
}

TeamNote insert_note(store::Connection& db, std::string_view organization_id, std::string_view text,
                     store::TimePoint at) {
  TeamNote note{store::new_id("note"), std::string(text)};
  auto statement = db.prepare(
      "INSERT INTO core_notes (id, organization_id, text, created_at) VALUES (?, ?, ?, ?)");
  statement.bind_all(note.id, organization_id, note.text, store::iso_utc(at));
  statement.run();
  return note;
}

bool delete_note(store::Connection& db, std::string_view organization_id,
                 std::string_view note_id) {
  auto statement = db.prepare("DELETE FROM core_notes WHERE organization_id = ? AND id = ?");
  statement.bind_all(organization_id, note_id);
  statement.run();
  // changes() tells of the latest write on this connection, so it is read directly after the
  // delete. A note id of another business matches no row and gives false.
  return db.changes() > 0;
}

std::optional<std::string> latest_conversation(store::Connection& db, const Person& person) {
  auto statement = db.prepare(kLatestConversationSql);
  statement.bind_all(person.organization_id, person.user_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return statement.text(0);
}

bool owns_conversation(store::Connection& db, const Person& person,
                       std::string_view conversation_id) {
  auto statement = db.prepare(
      "SELECT 1 FROM core_conversations WHERE organization_id = ? AND user_id = ? AND id = ?");
  statement.bind_all(person.organization_id, person.user_id, conversation_id);
  // The row's existence is the whole answer. A colleague's conversation in the same business gives
  // false, since the user must match too.
  return statement.step();
}

std::string start_conversation(store::Connection& db, const Person& person, store::TimePoint at) {
  const std::string id = store::new_id("conv");
  // Both times start out equal, so a new conversation takes part in latest_conversation's ordering
  // before it has a message.
  const std::string when = store::iso_utc(at);
  auto statement = db.prepare(
      "INSERT INTO core_conversations (id, organization_id, user_id, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?)");
  statement.bind_all(id, person.organization_id, person.user_id, when, when);
  statement.run();
  return id;
}

// Filters by business and conversation but not by person: the caller must already know that the
// conversation belongs to whoever will read it.
std::vector<json> load_messages(store::Connection& db, std::string_view organization_id,
                                std::string_view conversation_id) {
  auto statement = db.prepare(kMessagesSql);
  statement.bind_all(organization_id, conversation_id);
  std::vector<json> messages;
  while (statement.step()) {
    // parse copies what it needs out of the row, so the messages stay valid after step() moves on
    // and the statement is gone.
    messages.push_back(json::parse(statement.text_view(0)));
  }
  return messages;
}

json add_message(store::Connection& db, std::string_view organization_id,
                 std::string_view conversation_id, json message, store::TimePoint at) {
  const std::string when = store::iso_utc(at);
  // An id or created_at already in the message is overwritten. Both are set before the dump, so
  // the stored document and the returned one are the same.
  message["id"] = store::new_id("msg");
  message["created_at"] = when;
  auto insert = db.prepare(
      "INSERT INTO core_messages (id, organization_id, conversation_id, data) VALUES (?, ?, ?, ?)");
  insert.bind_all(message["id"].get<std::string>(), organization_id, conversation_id,
                  message.dump());
  insert.run();
  // The conversation gets the same time as the message, which makes it the person's latest.
  auto touch = db.prepare(
      "UPDATE core_conversations SET updated_at = ? WHERE organization_id = ? AND id = ?");
  touch.bind_all(when, organization_id, conversation_id);
  touch.run();
  return message;
}

std::optional<json> find_own_answer(store::Connection& db, const Person& person,
                                    std::string_view message_id) {
  // Whose message it is stands on its conversation, not on the message, hence the join.
  auto statement = db.prepare(
      "SELECT m.data FROM core_messages m JOIN core_conversations c ON c.id = m.conversation_id "
      "WHERE m.organization_id = ? AND c.organization_id = ? AND c.user_id = ? AND m.id = ?");
  statement.bind_all(person.organization_id, person.organization_id, person.user_id, message_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  auto message = json::parse(statement.text_view(0));
  // The person's own questions are stored in the same table and are treated as not found, so
  // feedback can be put on answers only.
  if (message.value("role", "") == "user") {
    return std::nullopt;
  }
  return message;
}

// Replaces the whole document, so `message` must be the complete one as read, with its id in it.
// An id that matches no row changes nothing and is not reported.
void save_message(store::Connection& db, std::string_view organization_id, const json& message) {
  auto statement =
      db.prepare("UPDATE core_messages SET data = ? WHERE organization_id = ? AND id = ?");
  statement.bind_all(message.dump(), organization_id, message["id"].get<std::string>());
  statement.run();
}

DayCount count_on(store::Connection& db, std::string_view organization_id, std::string_view day) {
  auto statement = db.prepare(kQuestionDaySql);
  statement.bind_all(organization_id, day);
  if (!statement.step()) {
    // A day without a row has had no questions, so both counts are 0.
    return {};
  }
  return {static_cast<int>(statement.integer(0)), static_cast<int>(statement.integer(1))};
}

void count_question(store::Connection& db, std::string_view organization_id, std::string_view day,
                    bool ai_answer) {
  // The day's first question inserts the row and later ones add to it, in one statement. From 4
  // asked and 2 by the AI, an AI answer gives 5 and 3, while an offline answer gives 5 and 2,
  // because excluded.ai_answers is the 1 or 0 bound here.
  auto statement = db.prepare(
      "INSERT INTO core_question_days (organization_id, day, asked, ai_answers) VALUES (?, ?, 1, "
      "?) "
      "ON CONFLICT (organization_id, day) DO UPDATE SET asked = asked + 1, "
      "ai_answers = ai_answers + excluded.ai_answers");
  statement.bind_all(organization_id, day, ai_answer ? 1 : 0);
  statement.run();
}

store::HotQueries hot_queries() {
  return {{"core.notes", std::string(kNotesSql)},
          {"core.latest_conversation", std::string(kLatestConversationSql)},
          {"core.messages", std::string(kMessagesSql)},
          {"core.question_day", std::string(kQuestionDaySql)}};
}

}  // namespace zavo::areas::core
