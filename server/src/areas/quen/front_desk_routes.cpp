/*
 * Serves the front desk: handlers receive the stored desk as JSON, change their own copy and
 * answer with the whole desk. own_business_only puts the ownership check and the load in front of
 * them, except for the staged learn route, which does both itself. Changes end in saved, which
 * stores the desk, records an audit event and builds the reply. Facts go through a draft first,
 * approving moves the draft into the approved facts, and answering can be switched on only after
 * that.
 */
#include "areas/quen/front_desk_routes.h"

#include <regex>

#include "areas/audit/audit_log.h"
#include "areas/products/quen_business.h"
#include "areas/quen/facts_check.h"
#include "areas/quen/facts_form.h"
#include "areas/quen/front_desk.h"
#include "areas/quen/front_desk_learn.h"
#include "areas/quen/quen_records.h"
#include "areas/voices/voice_catalogue.h"
#include "http/json_body.h"

namespace zavo::areas::quen {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

constexpr std::size_t kMostNameCharacters = 30;
constexpr std::size_t kMostGreetingCharacters = 500;
constexpr std::size_t kMostPhoneCharacters = 30;

// Every route here names the business in its path; only the caller's own answers.
template <typename Handle>
http::Handler own_business_only(Handle handle) {
  return [handle](Call& call) {
    if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
      return *refusal;
    }
    // The desk is loaded under the caller's organization, not the id in the path, and only once
    // the check has passed. Handlers may take it by const reference to read or by value to change.
    return handle(call, load_front_desk(call.db(), call.caller.organization_id));
  };
}

Reply record_reply(const Call& call, const json& desk) {
  return Reply::ok(front_desk_reply(call.db(), call.caller.organization_id, desk));
}

// The sentence is passed without its subject, because the caller's display name is put in front of
// it for the audit log. Handlers must finish their checks before calling this, as it stores the
// desk as given.
Reply saved(Call& call, const json& desk, std::string_view action, std::string sentence,
            json metadata = json::object()) {
  save_front_desk(call.db(), call.caller.organization_id, desk);
  record_event(call, action, call.caller.display_name + " " + sentence, std::move(metadata));
  return record_reply(call, desk);
}

Reply show(Call& call, const json& desk) {
  return record_reply(call, desk);
}

Reply start_editing(Call& call, json desk) {
  // Starting again while a draft is open returns that draft with no save and no audit event, so
  // work in progress isn't overwritten by a fresh copy of the approved facts.
  if (desk["draft"].is_object()) {
    return record_reply(call, desk);
  }
  desk["draft"] = draft_of_approved_facts(desk);
  return saved(call, desk, "quen.frontdesk.edit_started",
               "started changing what the receptionist may say.");
}

Reply save_facts(Call& call, json desk) {
  // The facts may come wrapped as {"facts": {...}} or as the body itself.
  const json& sent = call.body.contains("facts") ? call.body["facts"] : call.body;
  auto read = read_facts(sent);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    return Reply::fail(422, *problem);
  }
  json& facts = std::get<json>(read);
  if (const auto held = held_facts(facts)) {
    return Reply::fail(422, *held);
  }
  const json draft = desk["draft"];
  const bool had_draft = draft.is_object();
  // The questions come from the stored draft and replace any that were sent, so saving an edit
  // neither answers nor adds one. They go away when the draft is approved or discarded.
  facts["questions_for_owner"] =
      had_draft ? draft["facts"].value("questions_for_owner", json::array()) : json::array();
  // The source outlives edits: a draft learned from a website still names that host after the
  // owner changes it, while one first made here says "your details".
  desk["draft"] = {
      {"source", had_draft ? draft.value("source", json("your details")) : json("your details")},
      {"facts", std::move(facts)}};
  return saved(call, desk, "quen.frontdesk.draft_saved",
               "saved a draft of what the receptionist may say.");
}

Reply approve(Call& call, json desk) {
  if (!desk["draft"].is_object()) {
    return Reply::fail(409, "There is no draft to approve. Make changes first.");
  }
  json facts = desk["draft"]["facts"];
  // The questions are meant for the owner, so they are dropped before the facts become what
  // callers hear.
  facts.erase("questions_for_owner");
  // Checked again although save_facts does the same, because a draft written by learn_front_desk
  // hasn't been through this check.
  if (const auto held = held_facts(facts)) {
    return Reply::fail(422, *held);
  }
  // The facts, the approval and the cleared draft are all parts of one document, so the single
  // save below stores them together. None of these handlers sets facts_approved back to false, so
  // later drafts don't stop the receptionist answering.
  desk["facts"] = std::move(facts);
  desk["facts_approved"] = true;
  desk["draft"] = nullptr;
  return saved(call, desk, "quen.frontdesk.approved",
               "approved what the receptionist may say to callers.");
}

Reply discard(Call& call, json desk) {
  // Having nothing to discard counts as success, unlike approving without a draft, and leaves no
  // audit event.
  if (!desk["draft"].is_object()) {
    return record_reply(call, desk);
  }
  desk["draft"] = nullptr;
  return saved(call, desk, "quen.frontdesk.draft_discarded",
               "discarded the draft of what the receptionist may say.");
}

bool is_phone_text(std::string_view text) {
  // Empty text passes, since all_of is true over no characters.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '(' || c == ')' || c == '-';
  });
}

// {assistant_name, greeting, transfer_phone}: any of them, each checked.
Reply change_caller_details(Call& call, json desk) {
  struct Field {
    const char* key;
    const char* label;
    std::size_t max;
    http::Lines lines;
  };
  constexpr Field kFields[] = {
      {"assistant_name", "The receptionist's name", kMostNameCharacters, http::Lines::one},
      {"greeting", "The greeting", kMostGreetingCharacters, http::Lines::several},
      {"transfer_phone", "The number to put callers through to", kMostPhoneCharacters,
       http::Lines::one},
  };
  json changed = json::array();
  // Fields are set on this handler's copy of the desk and stored once after the loop, so one bad
  // field refuses the whole request, even when earlier ones were fine. A null field counts as not
  // sent.
  for (const auto& field : kFields) {
    const json value = call.body.value(field.key, json());
    if (value.is_null()) {
      continue;
    }
    if (!value.is_string()) {
      return Reply::fail(422, std::string(field.label) + " must be text.");
    }
    const auto kept = http::field_text(value.get<std::string>(), field.lines);
    if (!kept) {
      return Reply::fail(422, http::field_text_refusal(field.label, field.lines));
    }
    const std::string& text = *kept;
    // The limit applies to the text field_text kept, which is what gets stored, not to the text as
    // sent.
    if (http::character_count(text) > field.max) {
      return Reply::fail(422, std::string(field.label) + " can be at most " +
                                  std::to_string(field.max) + " characters.");
    }
    // The key is wrapped in a string_view to compare its characters; comparing the bare pointers
    // would compare addresses.
    if (std::string_view(field.key) == "transfer_phone" && !is_phone_text(text)) {
      return Reply::fail(422,
                         "The number to put callers through to can hold only digits, spaces and "
                         "+ ( ) -.");
    }
    desk["caller"][field.key] = text;
    // Only the names of the fields go into the audit metadata, not the greeting or number
    // themselves.
    changed.push_back(field.key);
  }
  if (changed.empty()) {
    return Reply::fail(422, "Nothing to change: send a name, a greeting or a number.");
  }
  return saved(call, desk, "quen.frontdesk.caller_changed", "changed how the receptionist answers.",
               {{"fields", changed}});
}

Reply switch_answering(Call& call, json desk, bool on) {
  // Approval is needed only to switch on; switching off works in any state.
  if (on && !desk.value("facts_approved", false)) {
    return Reply::fail(409,
                       "Approve what the receptionist may say before it starts answering calls.");
  }
  desk["caller"]["answering"] = on;
  return saved(call, desk, "quen.frontdesk.answering",
               on ? "switched the receptionist on: it answers calls."
                  : "switched the receptionist off: it no longer answers calls.",
               {{"answering", on}});
}

Reply switch_feature(Call& call, json desk, const json& features) {
  // The order matters: the size is tested before begin() is read, so an empty object is refused
  // without touching an entry that isn't there.
  if (!features.is_object() || features.size() != 1 || !features.begin().value().is_boolean()) {
    return Reply::fail(422, "Switch one feature at a time, on (true) or off (false).");
  }
  const auto& key = features.begin().key();
  const bool on = features.begin().value().get<bool>();
  const auto* feature = find_phone_feature(key);
  if (feature == nullptr) {
    return Reply::fail(422, "The receptionist has no feature of that name.");
  }
  // A feature that isn't offered can still be switched off, which clears a setting left on.
  if (on && !feature->available) {
    return Reply::fail(
        422, std::string(feature->title) + " isn't offered yet, so it can't be switched on.");
  }
  desk["features"][key] = on;
  return saved(call, desk, "quen.frontdesk.feature",
               "switched " + std::string(feature->title) + (on ? " on." : " off."),
               {{"feature", key}, {"on", on}});
}

Reply change_caller(Call& call, json desk) {
  const bool features = call.body.contains("features");
  const bool answering = call.body.contains("answering");
  const bool details = call.body.contains("assistant_name") || call.body.contains("greeting") ||
                       call.body.contains("transfer_phone");
  // Each flag adds 1, so {"greeting": "Hi", "answering": true} makes 2 and is refused, while a
  // greeting and a name together make 1. A body with none of them makes 0 and falls through to
  // change_caller_details, which refuses it as nothing to change.
  if (features + answering + details > 1) {
    return Reply::fail(422,
                       "Change the caller details, answering or one feature at a time, not "
                       "together.");
  }
  if (features) {
    return switch_feature(call, std::move(desk), call.body["features"]);
  }
  if (answering) {
    if (!call.body["answering"].is_boolean()) {
      return Reply::fail(422, "Answering must be true or false.");
    }
    return switch_answering(call, std::move(desk), call.body["answering"].get<bool>());
  }
  return change_caller_details(call, std::move(desk));
}

Reply choose_voice(Call& call, json desk) {
  const json id = call.body.value("voice_id", json());
  // An id that is missing or isn't text ends up as no voice, and so gets the same refusal as an
  // unknown one.
  const auto voice = id.is_string() ? voices::find_voice(id.get<std::string>()) : std::nullopt;
  if (!voice) {
    return Reply::fail(422, "That isn't one of the voices. Choose one from the list.");
  }
  desk["caller"]["voice_id"] = voice->id;
  return saved(call, desk, "quen.frontdesk.voice",
               "chose the voice " + std::string(voice->name) + " for the receptionist.",
               {{"voice_id", voice->id}});
}

}  // namespace

void register_front_desk_routes(http::Router& router, const AreaServices&) {
  const std::string base = std::string("/v1/products/quen/businesses/") + http::kId + "/frontdesk";
  router.get(base, Access::member, own_business_only(show));
  router.post(base + "/edit", Access::admin, own_business_only(start_editing));
  router.post(base + "/facts", Access::admin, own_business_only(save_facts));
  router.post(base + "/approve", Access::admin, own_business_only(approve));
  router.post(base + "/discard", Access::admin, own_business_only(discard));
  router.post(base + "/caller", Access::admin, own_business_only(change_caller));
  router.post(base + "/voice", Access::admin, own_business_only(choose_voice));
  // No access level is given here because read_request, the first stage of learning, asks for an
  // admin itself.
  router.post_staged(base + "/learn", learn_front_desk);
}

}  // namespace zavo::areas::quen
