/*
 * Serves Ask ZAVO: its status, the person's latest conversation, asking and rating, and the team
 * notes. A question is checked and its facts gathered in a read step, answered from that snapshot
 * with no transaction open, and checked again before a write step stores and counts it. The
 * offline brain's answer is worked out for every question that reaches the answering step, and the
 * AI's answer replaces it when one is wanted, allowed and received. Questions and AI answers are
 * counted per business and New Zealand day against separate limits, so running out of AI answers
 * still leaves quick answers.
 */
#include "areas/core/core_routes.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/billing/plans.h"
#include "areas/core/ai_brief.h"
#include "areas/core/ai_stand_in.h"
#include "areas/core/claude_client.h"
#include "areas/core/core_records.h"
#include "areas/core/core_snapshot.h"
#include "areas/core/offline_brain.h"
#include "calendar/nz_time.h"
#include "http/json_body.h"
#include "http/service_gate.h"
#include "http/service_url.h"
#include "store/org_settings.h"

namespace zavo::areas::core {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using http::ServiceGate;
using http::StagedCall;
using nlohmann::json;

// The refusals in read_question and add_note spell out 1000 and 50 in words, so a change to this
// limit or to kMostNotes must be made there too.
constexpr std::size_t kMostQuestionCharacters = 1000;
constexpr std::size_t kFewestNoteCharacters = 3;
constexpr std::size_t kMostNoteCharacters = 500;
constexpr std::size_t kMostNotes = 50;

constexpr std::string_view kLimitReached =
    "You've asked all of today's questions. Ask ZAVO is back tomorrow.";
constexpr std::string_view kNoConversation = "That conversation couldn't be found.";
constexpr std::string_view kAiDidNotAnswer =
    "The AI brain didn't answer, so this is a quick answer.";
constexpr std::string_view kAiAnswersUsedUp =
    "Today's AI answers are used up, so this is a quick answer.";

// Person only views the caller's ids, so it must not outlive the call.
Person person_of(const Call& call) {
  return {call.caller.organization_id, call.caller.user_id};
}

// "2026-05-04": the New Zealand day the daily questions count against.
std::string nz_day_text(store::TimePoint at) {
  const std::chrono::year_month_day day(calendar::nz_day(at));
  // The text takes 10 characters and its ending zero. Month and day are padded to two digits, so a
  // day has one spelling and finds its row in the counts.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// A business with no stored billing gets the limits of the default billing.
billing::CoreLimits limits_of(const Call& call) {
  return billing::core_daily_limits(store::read_org_setting_or(
      call.db(), call.caller.organization_id, "billing", billing::default_billing()));
}

const settings::CoreSettings& core_settings(const Call& call) {
  return call.app.settings.core;
}

Reply show_status(Call& call) {
  const auto& core = core_settings(call);
  const auto limits = limits_of(call);
  const auto counted = count_on(call.db(), call.caller.organization_id, nz_day_text(store::now()));
  const bool ai = settings::ai_brain_on(core);
  json status = {{"brain", ai ? "claude" : "offline"},
                 {"model", ai ? json(core.model) : json()},
                 {"routing", ai ? json(core.routing) : json("offline")},
                 {"daily_limit", limits.questions},
                 {"asked_today", counted.asked},
                 {"suggestions", offline_suggestions()}};
  // The AI's limit and count are sent only while the AI brain is on; when it is off, model is null
  // and routing is "offline".
  if (ai) {
    status["ai_daily_limit"] = limits.ai_answers;
    status["ai_asked_today"] = counted.ai_answers;
  }
  return Reply::ok(status);
}

Reply show_conversation(Call& call) {
  const auto conversation = latest_conversation(call.db(), person_of(call));
  // A person who has not asked yet gets a null id and an empty list, not a 404.
  if (!conversation) {
    return Reply::ok({{"conversation_id", nullptr}, {"messages", json::array()}});
  }
  return Reply::ok(
      {{"conversation_id", *conversation},
       {"messages", load_messages(call.db(), call.caller.organization_id, *conversation)}});
}

json action_json(const AnswerAction& action) {
  json out = {{"kind", action.kind}, {"label", action.label}};
  // Empty fields are left out of the JSON instead of being sent as empty text.
  if (!action.target.empty()) {
    out["target"] = action.target;
  }
  if (!action.approval_id.empty()) {
    out["approval_id"] = action.approval_id;
  }
  return out;
}

json answer_message(const Answer& answer, std::string_view brain,
                    std::optional<std::string_view> note) {
  json actions = json::array();
  for (const auto& action : answer.actions) {
    actions.push_back(action_json(action));
  }
  return {
      {"role", "assistant"},        {"text", answer.text}, {"actions", std::move(actions)},
      {"sources", answer.sources},  {"brain", brain},      {"note", note ? json(*note) : json()},
      {"verified", answer.verified}};
}

// A question has the same fields as an answer, with empty or null values, so both kinds of message
// can be read in one way.
json question_message(std::string_view question) {
  return {{"role", "user"},           {"text", question}, {"actions", json::array()},
          {"sources", json::array()}, {"brain", nullptr}, {"note", nullptr},
          {"verified", false}};
}

// What the ask's first step read: the checked question and everything an answer may use.
struct Question {
  std::string text;
  // Empty when the question opens a new conversation, which is started only once the answer is
  // ready to be stored.
  std::optional<std::string> conversation_id;
  // Held in full, because the answer is made after the read step has ended and cannot go back to
  // the database.
  Snapshot snapshot;
  // Decided in the read step, after the refusals. The write step does not look at it again.
  bool ai_answer_left = false;
};

// Checks the body alone and touches no database; the snapshot and ai_answer_left are filled in
// later by ask.
std::variant<Question, Reply> read_question(const json& body) {
  http::BodyFields fields(body);
  const auto text = fields.text("question");
  const auto conversation = fields.text("conversation_id");
  if (fields.problem()) {
    return *fields.problem();
  }
  Question question;
  // A missing question becomes empty text and gets the same reply as a blank one. Trimming comes
  // before the length check, so surrounding spaces don't count towards the 1000.
  question.text = http::trim(text.value_or(""));
  if (question.text.empty()) {
    return Reply::fail(422, "Type a question first.");
  }
  if (http::character_count(question.text) > kMostQuestionCharacters) {
    return Reply::fail(422, "A question can be at most 1000 characters.");
  }
  question.conversation_id = conversation;
  return question;
}

// The refusal when the question may not be asked now: a conversation that isn't the caller's,
// or today's questions used up.
std::optional<Reply> refuse_question(const Call& call, const Question& question) {
  // Ownership is checked before the limit, so a conversation that isn't the caller's gives 404
  // even on a day whose questions are used up.
  if (question.conversation_id &&
      !owns_conversation(call.db(), person_of(call), *question.conversation_id)) {
    return Reply::fail(404, kNoConversation);
  }
  const auto counted = count_on(call.db(), call.caller.organization_id, nz_day_text(store::now()));
  // Offline answers count here too. With a limit of 20, the question asked at a count of 19 passes
  // and the next is refused.
  if (counted.asked >= limits_of(call).questions) {
    return Reply::fail(429, kLimitReached);
  }
  return std::nullopt;
}

// The model the questions go to: the configured one, or this server's own stand-in at the
// address the request came in on.
std::string ai_base(const net::Request& request, const settings::CoreSettings& core) {
  if (!core.ai_url.empty()) {
    return core.ai_url;
  }
  return http::own_stand_in_url(request, kAiStandInPath);
}

struct Answered {
  json message;
  // Tells the write step whether to count the answer against the day's AI answers. Falling back to
  // the offline answer leaves it false, so a failed AI call uses none up.
  bool by_ai = false;
};

// The offline brain answers what it recognises unless every question goes to the AI; the AI's
// failure leaves the offline answer with a note.
Answered answer_question(StagedCall& staged, const Question& question, ServiceGate& gate) {
  const auto& core = staged.app.settings.core;
  // Worked out first in every case: its `recognised` helps decide whether the AI is wanted, and
  // each fallback below returns it.
  const Answer offline = answer_offline(question.snapshot, question.text);
  // With "ai_always" the AI is wanted even for a question the offline brain recognised; with other
  // routing, only for one it did not.
  const bool wants_ai =
      settings::ai_brain_on(core) && (core.routing == "ai_always" || !offline.recognised);
  if (!wants_ai) {
    return {answer_message(offline, "offline", std::nullopt), false};
  }
  if (!question.ai_answer_left) {
    return {answer_message(offline, "offline", kAiAnswersUsedUp), false};
  }
  // Without a pass the question does not wait its turn but gets the offline answer at once. `pass`
  // stays in scope until the function returns, so it covers the whole wait for the model.
  const auto pass = gate.enter(core.ai_calls_at_once);
  if (!pass) {
    return {answer_message(offline, "offline", kAiDidNotAnswer), false};
  }
  const ClaudeClient client(ai_base(staged.request, core), core.api_key, core.model, core.timeout);
  auto reply = client.ask(ai_brief(question.snapshot), question.text);
  auto* text = std::get_if<std::string>(&reply);
  // The three kinds of AiProblem give the same note: the person is told that the AI didn't answer,
  // not why.
  if (text == nullptr) {
    return {answer_message(offline, "offline", kAiDidNotAnswer), false};
  }
  // The model's text brings no actions, and its source is a fixed label, since the reply doesn't
  // say which facts it drew on.
  const Answer ai{http::trim(*text), {}, {"Your ZAVO ONE data"}, false, true};
  return {answer_message(ai, "claude", std::nullopt), true};
}

// Asking reads the business in one transaction, waits for the model in none, and stores the
// question and its answer in a third: no one waits on the database while the model thinks.
Reply ask(StagedCall& staged, ServiceGate& gate, const ApprovedActions& actions) {
  auto read = staged.read([&actions](Call& call) -> std::variant<Question, Reply> {
    // The route is registered without an access level, so the caller is identified here, and once
    // more in the write step because their access may have changed during the wait.
    if (auto refusal = http::identify_caller(call, Access::member)) {
      return *refusal;
    }
    auto checked = read_question(call.body);
    if (auto* problem = std::get_if<Reply>(&checked)) {
      return *problem;
    }
    auto& question = std::get<Question>(checked);
    if (auto refusal = refuse_question(call, question)) {
      return *refusal;
    }
    const auto now = store::now();
    // Loaded after the refusals, so a question that is turned down doesn't cost reading the whole
    // business.
    question.snapshot = load_snapshot(call.db(), call.caller.organization_id,
                                      call.caller.organization_name, now, actions);
    question.ai_answer_left =
        count_on(call.db(), call.caller.organization_id, nz_day_text(now)).ai_answers <
        limits_of(call).ai_answers;
    // `question` is a reference into `checked`, so without the move the whole snapshot would be
    // copied.
    return std::move(question);
  });
  if (auto* refusal = std::get_if<Reply>(&read)) {
    return *refusal;
  }
  const auto& question = std::get<Question>(read);
  auto answered = answer_question(staged, question, gate);
  // A refusal in this step drops the finished answer: nothing is stored or counted, even if the
  // model was asked.
  return staged.write([&](Call& call) -> Reply {
    if (auto refusal = http::identify_caller(call, Access::member)) {
      return *refusal;
    }
    // Checked again: another question may have used the last one while this one was answered.
    if (auto refusal = refuse_question(call, question)) {
      return *refusal;
    }
    const auto& organization = call.caller.organization_id;
    const auto now = store::now();
    // Starting the conversation here, after the checks, means a refused question leaves no empty
    // conversation behind.
    const std::string conversation = question.conversation_id
                                         ? *question.conversation_id
                                         : start_conversation(call.db(), person_of(call), now);
    // The question is added before its answer because both get the same created_at, and
    // load_messages puts them in order by seq.
    auto asked =
        add_message(call.db(), organization, conversation, question_message(question.text), now);
    auto answer =
        add_message(call.db(), organization, conversation, std::move(answered.message), now);
    // The day is taken at the write, so a question asked just before midnight in New Zealand and
    // answered after it counts towards the new day.
    const auto day = nz_day_text(now);
    count_question(call.db(), organization, day, answered.by_ai);
    return Reply::ok({{"conversation_id", conversation},
                      {"question", std::move(asked)},
                      {"answer", std::move(answer)},
                      {"asked_today", count_on(call.db(), organization, day).asked}});
  });
}

Reply rate_answer(Call& call) {
  http::BodyFields fields(call.body);
  const auto rating = fields.text("rating");
  if (fields.problem()) {
    return *fields.problem();
  }
  // A missing rating equals neither word and is refused here too, which is what makes the later
  // *rating valid.
  if (rating != "up" && rating != "down") {
    return Reply::fail(422, "Rate an answer up or down.");
  }
  // Finds only an answer in the person's own conversations. Rating it again overwrites the earlier
  // feedback.
  auto message = find_own_answer(call.db(), person_of(call), call.path_part(1));
  if (!message) {
    return Reply::fail(404, "That answer couldn't be found.");
  }
  (*message)["feedback"] = *rating;
  save_message(call.db(), call.caller.organization_id, *message);
  return Reply::ok({{"feedback", *rating}});
}

// Adding and removing a note also reply with this list, so the console has the current notes
// without asking again.
Reply notes_reply(const Call& call) {
  json notes = json::array();
  for (const auto& note : load_notes(call.db(), call.caller.organization_id)) {
    notes.push_back({{"id", note.id}, {"text", note.text}});
  }
  return Reply::ok({{"notes", std::move(notes)}});
}

Reply show_notes(Call& call) {
  return notes_reply(call);
}

Reply add_note(Call& call) {
  http::BodyFields fields(call.body);
  const auto text =
      fields.required_paragraphs("text", "A team note", kFewestNoteCharacters, kMostNoteCharacters);
  if (fields.problem()) {
    return *fields.problem();
  }
  // Checked before the insert: with 49 notes the next one is stored, with 50 it is refused.
  if (load_notes(call.db(), call.caller.organization_id).size() >= kMostNotes) {
    return Reply::fail(409, "You can keep at most 50 team notes. Remove one first.");
  }
  const auto note = insert_note(call.db(), call.caller.organization_id, text, store::now());
  // The note's words are the business's own; the log says only that one was added.
  record_event(call, "core.note_added", call.caller.display_name + " added a team note.",
               {{"note_id", note.id}});
  return notes_reply(call);
}

Reply forget_note(Call& call) {
  const auto& id = call.path_part(1);
  // The delete comes before the log entry, so an unknown id, or a note already removed, gives 404
  // and records nothing.
  if (!delete_note(call.db(), call.caller.organization_id, id)) {
    return Reply::fail(404, "That note couldn't be found.");
  }
  record_event(call, "core.note_forgotten", call.caller.display_name + " removed a team note.",
               {{"note_id", id}});
  return notes_reply(call);
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  // One gate serves all ask requests. The handler holds it through a shared pointer, so copies of
  // the handler count against the same gate and it lives as long as they do.
  const auto gate = std::make_shared<ServiceGate>();
  router.get("/v1/core/status", Access::member, show_status);
  router.get("/v1/core/conversation", Access::member, show_conversation);
  router.post_staged("/v1/core/ask",
                     [gate, actions = services.approved_actions](StagedCall& staged) {
                       return ask(staged, *gate, actions);
                     });
  router.post(std::string("/v1/core/messages/") + http::kId + "/feedback", Access::member,
              rate_answer);
  router.get("/v1/core/notes", Access::member, show_notes);
  // Members may read the notes, but adding or removing one takes admin access.
  router.post("/v1/core/notes", Access::admin, add_note);
  router.post(std::string("/v1/core/notes/") + http::kId + "/forget", Access::admin, forget_note);
}

}  // namespace zavo::areas::core
