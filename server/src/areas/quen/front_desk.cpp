/*
 * Holds the receptionist's setup for a business and turns it into what the console shows. A desk
 * is loaded as starting values with the saved record laid over them, and the other functions work
 * on that complete desk. The setup steps are worked out from the desk, the phone line and past
 * calls each time, so no separate progress is stored. A change of opening hours goes into the
 * draft as a question for the owner and leaves the approved facts alone.
 */
#include "areas/quen/front_desk.h"

#include <array>

#include "areas/billing/plans.h"
#include "areas/phone_line/phone_line_records.h"
#include "areas/quen/quen_records.h"
#include "store/org_settings.h"

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

// The keys are also the names under which a business's choices are saved. Renaming one would leave
// the saved choice behind and put the feature back to its default.
constexpr std::array kFeatures{
    PhoneFeature{"call_summaries", "Call summaries by text",
                 "After each call you get a text with who called and what they need.", true, true},
    PhoneFeature{"after_hours", "After-hours answering",
                 "Answers when you're closed, takes the details and books a call back.", true,
                 false},
    PhoneFeature{"calendar_bookings", "Bookings into your calendar",
                 "Books callers into free times in your calendar.", true, false},
    PhoneFeature{"call_recording", "Call recording",
                 "Keeps a recording of each call. Not offered yet.", false, false},
};

json default_desk() {
  json features = json::object();
  for (const auto& feature : kFeatures) {
    features[std::string(feature.key)] = feature.on_by_default;
  }
  // A null draft means there is none; the code here tests for an object, not for the key.
  return {{"facts_approved", false},
          {"facts", empty_facts()},
          {"draft", nullptr},
          {"caller",
           {{"assistant_name", ""},
            {"greeting", ""},
            {"transfer_phone", ""},
            {"answering", false},
            {"voice_id", ""}}},
          {"features", std::move(features)}};
}

// Missing, null and non-text values all count as no text, so a step that depends on them stays
// open.
bool has_text(const json& object, const char* key) {
  const auto value = object.value(key, json());
  return value.is_string() && !value.get<std::string>().empty();
}

json step(const char* key, const char* title, const char* text, bool done) {
  return {{"key", key}, {"title", title}, {"text", text}, {"done", done}};
}

// A business without saved billing gets the default billing, and just two fields of the result are
// passed on.
json plan_of(store::Connection& db, std::string_view organization_id) {
  const json plan = billing::plan_reply(
      store::read_org_setting_or(db, organization_id, "billing", billing::default_billing()), true);
  return {{"active", plan.value("active", false)}, {"name", plan.value("name", json())}};
}

// How the question about changed hours begins, so a later change replaces it.
constexpr std::string_view kHoursChanged = "Your opening hours in Settings changed";

}  // namespace

std::span<const PhoneFeature> phone_feature_catalogue() {
  return kFeatures;
}

const PhoneFeature* find_phone_feature(std::string_view key) {
  for (const auto& feature : kFeatures) {
    if (feature.key == key) {
      // Points into the constant array above, so it stays valid for the whole run and the caller
      // must not free it.
      return &feature;
    }
  }
  return nullptr;
}

// Has the same four keys as the result of read_facts, so readers find the same shape before and
// after the first save.
json empty_facts() {
  return {{"about", ""}, {"hours_note", ""}, {"offerings", json::array()}, {"faq", json::array()}};
}

json load_front_desk(store::Connection& db, std::string_view organization_id) {
  json desk = default_desk();
  if (const auto stored = find_front_desk(db, organization_id)) {
    // Set aside because update() replaces whole nested objects. A saved caller with just a
    // greeting would otherwise lose "voice_id" and the rest; merged this way, the greeting is the
    // saved one and "voice_id" stays empty.
    const json caller = desk["caller"];
    const json features = desk["features"];
    desk.update(*stored);
    // Fields added since the record was saved keep their starting values.
    desk["caller"] = caller;
    desk["caller"].update(stored->value("caller", json::object()));
    desk["features"] = features;
    desk["features"].update(stored->value("features", json::object()));
  }
  return desk;
}

json draft_of_approved_facts(const json& desk) {
  // Works on a copy, so adding the questions list doesn't touch the approved facts in the desk.
  json facts = desk["facts"];
  facts["questions_for_owner"] = json::array();
  return {{"source", "your approved facts"}, {"facts", std::move(facts)}};
}

void ask_owner_to_review_hours(store::Connection& db, std::string_view organization_id,
                               std::string_view hours_in_words) {
  json desk = load_front_desk(db, organization_id);
  // An existing draft is kept and gets the question. Without one, a draft is made from the
  // approved facts; if nothing was approved either, there are no hours to correct and nothing is
  // saved.
  if (!desk["draft"].is_object()) {
    if (!desk.value("facts_approved", false)) {
      return;
    }
    desk["draft"] = draft_of_approved_facts(desk);
  }
  // A reference into the desk, so the new questions are part of what is saved at the end.
  json& facts = desk["draft"]["facts"];
  json questions = json::array();
  // Copies every question except earlier ones about changed hours, so two changes in a row leave
  // one question, with the latest hours.
  for (const auto& question : facts.value("questions_for_owner", json::array())) {
    if (!question.is_string() || !question.get<std::string>().starts_with(kHoursChanged)) {
      questions.push_back(question);
    }
  }
  // Hours of "9 to 5 on weekdays" give "Your opening hours in Settings changed to 9 to 5 on
  // weekdays."; empty hours give "changed: closed every day."
  const std::string now_open = hours_in_words.empty() ? std::string(": closed every day")
                                                      : " to " + std::string(hours_in_words);
  questions.push_back(std::string(kHoursChanged) + now_open +
                      ". Check the hours your receptionist tells callers, then approve.");
  facts["questions_for_owner"] = std::move(questions);
  save_front_desk(db, organization_id, desk);
}

json front_desk_steps(store::Connection& db, std::string_view organization_id, const json& desk) {
  // Reading a missing key of a const json is undefined, so the desk must be a complete one, as
  // load_front_desk returns it.
  const json& caller = desk["caller"];
  return json::array({
      step("facts", "Approve what it may say",
           "Check the details it tells callers: what you do, your hours, prices and answers.",
           desk.value("facts_approved", false)),
      step("caller", "Give it a name and a greeting",
           "The name it answers with and the first thing callers hear.",
           has_text(caller, "assistant_name") && has_text(caller, "greeting")),
      step("voice", "Choose a voice", "Listen to the voices and pick the one that suits you.",
           has_text(caller, "voice_id")),
      step("phone_line", "Connect your phone line",
           "Send your calls to the receptionist, or get a new number for it.",
           phone_line::line_ready(db, organization_id)),
      step("practice", "Try a practice call",
           "Call it from your browser and hear how it answers before a customer does.",
           any_call_on(db, organization_id, "browser")),
      step("answering", "Start answering calls",
           "Switch it on when you're happy. You can switch it off any time.",
           caller.value("answering", false)),
  });
}

// Takes the list front_desk_steps makes and keeps just title and done. With two of the six steps
// done it gives done 2 and total 6.
json setup_progress(const json& steps) {
  int done = 0;
  json brief = json::array();
  for (const auto& step : steps) {
    done += step["done"].get<bool>() ? 1 : 0;
    brief.push_back({{"title", step["title"]}, {"done", step["done"]}});
  }
  return {{"done", done}, {"total", steps.size()}, {"steps", std::move(brief)}};
}

json front_desk_reply(store::Connection& db, std::string_view organization_id, const json& desk) {
  json features = json::array();
  for (const auto& feature : kFeatures) {
    // A feature shows as on just when it is also available, so a saved true for call recording is
    // still shown as off.
    features.push_back(
        {{"key", feature.key},
         {"title", feature.title},
         {"description", feature.description},
         {"available", feature.available},
         {"on", feature.available && desk["features"].value(std::string(feature.key), false)}});
  }
  json reply = {{"steps", front_desk_steps(db, organization_id, desk)},
                {"caller", desk["caller"]},
                {"facts_approved", desk["facts_approved"]},
                {"facts", desk["facts"]},
                {"plan", plan_of(db, organization_id)},
                {"phone_features", std::move(features)}};
  // The key is left out when there is no draft, so readers of the reply must test for its
  // presence.
  if (desk["draft"].is_object()) {
    reply["draft"] = desk["draft"];
  }
  return reply;
}

}  // namespace zavo::areas::quen
