/*
 * Lets a person approve or reject an office draft over HTTP and writes the outcome to the audit
 * log. Both handlers first go through waiting_draft, which yields either the stored draft or the
 * reply that explains why it can't be decided. They then pass the draft to decide, which stamps
 * and saves it, and only afterwards record the event and return the updated draft. Approval has
 * further conditions between those steps: a matching digest, a body with words in it and no safety
 * hold.
 */
#include "areas/office/decision_routes.h"

#include <string>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/office/office_records.h"
#include "areas/safety/safety_records.h"
#include "http/json_body.h"
#include "store/json_fields.h"

namespace zavo::areas::office {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using store::text_field;

constexpr std::string_view kNotFound = "That draft couldn't be found.";
constexpr std::string_view kNoReason = "The safety check wants a person to look first.";

// "Quote 12 for Daniel Cooper", for audit sentences: the kind's label, then the draft's number.
std::string draft_name(const json& draft) {
  // The number picks the form: an email without one reads "the email draft", while a quote
  // numbered 12 reads "Quote 12". A known customer is added to either form.
  const std::string number = text_field(draft, "number");
  std::string name = number.empty() ? "the " + text_field(draft, "kind") + " draft"
                                    : kind_label(text_field(draft, "kind")) + " " + number;
  const std::string customer = text_field(draft, "customer_name");
  return customer.empty() ? name : name + " for " + customer;
}

// Lets a reason be followed by another sentence: "Price is missing" gains a full stop, while "Is
// this right?" stays as it is. The empty test comes first because back() on an empty string is
// undefined.
std::string as_sentence(std::string text) {
  if (text.empty() || std::string_view(".!?").find(text.back()) == std::string_view::npos) {
    text += '.';
  }
  return text;
}

// The draft to decide, or the reply that says why it can't be.
std::variant<json, Reply> waiting_draft(Call& call) {
  // The lookup takes the caller's organization as well as the id from the path.
  auto draft = find_office_draft(call.db(), call.caller.organization_id, call.path_part(1));
  if (!draft) {
    return Reply::fail(404, kNotFound);
  }
  const std::string status = text_field(*draft, "status");
  if (status == "writing") {
    return Reply::fail(409, "Your team is still writing this draft.");
  }
  // Both outcomes are final here: a decided draft can't be approved or rejected again, and the
  // reply names who decided when that is on record.
  if (status == "approved" || status == "rejected") {
    const std::string by = text_field(*draft, "decided_by");
    return Reply::fail(409,
                       "This was already decided by " + (by.empty() ? "someone else" : by) + ".");
  }
  // Catches every status not named above, so a new status can't be decided until it is handled
  // here.
  if (status != "draft") {
    return Reply::fail(409, "This draft isn't waiting for a decision.");
  }
  // The pause is checked last, so a missing or already decided draft gets its own answer even
  // while work is paused.
  if (auto refusal = safety::refuse_while_paused(call)) {
    return *refusal;
  }
  return std::move(*draft);
}

// Changes the caller's draft in place, so the handlers' replies show the new status, time and
// name. Saving works the digest out again, but none of these three fields is part of it, so the
// digest still matches what was approved.
void decide(Call& call, json& draft, std::string_view status) {
  draft["status"] = status;
  draft["decided_at"] = store::iso_utc(store::now());
  draft["decided_by"] = call.caller.display_name;
  save_office_draft(call.db(), call.caller.organization_id, draft);
}

// The safety check's hold stands until the words change; the refusal is kept in the log even
// though the request fails.
Reply refuse_held(Call& call, const json& draft, const json& safety) {
  // An empty reason has to be replaced before as_sentence, which would turn it into a lone full
  // stop.
  const std::string reason = text_field(safety, "reason").empty()
                                 ? std::string(kNoReason)
                                 : as_sentence(text_field(safety, "reason"));
  record_event(call, "action.denied",
               "ZAVO ONE refused to approve " + draft_name(draft) + ": the safety check held it.",
               {{"rule", "safety_hold"}, {"reason", reason}, {"draft_id", draft["id"]}});
  return Reply::refused(
      409, "It was held by the safety check: " + reason + " Edit the words, then approve.");
}

Reply approve(Call& call) {
  // A malformed body is answered before the draft is looked up.
  http::BodyFields fields(call.body);
  const auto digest = fields.text("content_digest");
  if (fields.problem()) {
    return *fields.problem();
  }
  auto found = waiting_draft(call);
  if (auto* reply = std::get_if<Reply>(&found)) {
    return *reply;
  }
  auto& draft = std::get<json>(found);
  // The digest ties the decision to the exact words and figures that were shown.
  if (!digest || *digest != text_field(draft, "content_digest")) {
    return Reply::fail(409,
                       "This changed since you opened it. Refresh the page and check it again.");
  }
  // Trimmed first, so a body of nothing but spaces counts as empty. This applies to every kind of
  // draft, designs included.
  if (http::trim(text_field(draft, "body")).empty()) {
    return Reply::fail(422, "There are no words to approve yet.");
  }
  // Only an object whose verdict is "hold" blocks approval; a draft with no safety record, or a
  // null one, passes on.
  if (const json safety = draft.value("safety", json::object());
      safety.is_object() && text_field(safety, "verdict") == "hold") {
    return refuse_held(call, draft, safety);
  }
  decide(call, draft, "approved");
  record_event(call, "office.approved",
               call.caller.display_name + " approved " + draft_name(draft) + ". Nothing is sent.",
               {{"draft_id", draft["id"]}, {"kind", draft.value("kind", json())}});
  return Reply::ok(draft);
}

// Needs no digest, words or safety verdict: a held or empty draft can still be turned down.
Reply reject(Call& call) {
  auto found = waiting_draft(call);
  if (auto* reply = std::get_if<Reply>(&found)) {
    return *reply;
  }
  auto& draft = std::get<json>(found);
  decide(call, draft, "rejected");
  record_event(call, "office.rejected",
               call.caller.display_name + " rejected " + draft_name(draft) + ".",
               {{"draft_id", draft["id"]}, {"kind", draft.value("kind", json())}});
  return Reply::ok(draft);
}

}  // namespace

void register_decision_routes(http::Router& router) {
  const std::string base = std::string("/v1/office/drafts/") + http::kId;
  router.post(base + "/approve", Access::decide, approve);
  router.post(base + "/reject", Access::decide, reject);
}

}  // namespace zavo::areas::office
