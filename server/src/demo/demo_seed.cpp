/*
 * Fills an empty database with two demo businesses, a plumber and a physiotherapist, along with
 * their people, calls, requests, office drafts and audit entries. seed_if_empty is the way in: it
 * takes one `now`, opens one transaction and passes the connection and `now` to a seed function
 * for each business, which builds its records from the small helpers above it. Times are offsets
 * from that `now`, so a call, the request it led to and the log entry about it keep their
 * distances whatever day this runs. Order matters: a business is created before its settings and
 * calls, and memberships come after both businesses. Wording, draft numbers and quoted amounts are
 * typed in and must agree across the functions.
 */
#include "demo/demo_seed.h"

#include "areas/account/business_setup.h"
#include "areas/account/member_records.h"
#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/calls/call_records.h"
#include "areas/office/design_records.h"
#include "areas/office/office_records.h"
#include "areas/phone_line/phone_line_records.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "areas/workflows/workflow_engine.h"
#include "demo/call_catalogue.h"
#include "demo/demo_bookings.h"
#include "demo/demo_brand.h"
#include "demo/demo_designs.h"
#include "demo/demo_history.h"
#include "demo/demo_people.h"
#include "demo/demo_receptionist.h"
#include "demo/demo_redteam.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::demo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using store::TimePoint;

// Lifetime in hours given to approval requests and to the workflow context. The offsets further
// down are chosen by hand to fit it: the expired request is dated 50 hours back and its expiry is
// logged 26 hours back, which is 24 hours later, while requests filed through add_request are at
// most 5 hours old. A change here means moving those offsets too.
constexpr int kTtlHours = 24;
// Shared by the workflows that run_workflow starts. Audit entries written by note() get a fresh id
// each instead.
constexpr std::string_view kSeedRequest = "req_demo_seed";

// Stores a day of calls spread evenly over the hours before `last_call`; returns their ids by
// contact name (unnamed callers under "").
std::vector<json> add_day_of_calls(store::Connection& db, std::string_view organization_id,
                                   const std::vector<CallScript>& scripts, TimePoint last_call,
                                   int first_call_number) {
  // Keeps the order of `scripts`, oldest call first, and holds each call's full stored record.
  std::vector<json> calls;
  const auto spacing = 50min;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    // Counts back from the end, so the last script lands exactly on `last_call`. Four scripts with
    // a last call at 12:00 give 9:30, 10:20, 11:10 and 12:00. The cast keeps the multiplier
    // signed, and `size() - 1` is only worked out inside the loop, so an empty list never makes it
    // wrap round.
    const TimePoint at = last_call - spacing * static_cast<int>(scripts.size() - 1 - i);
    // Calls are numbered upwards from `first_call_number`, as text: 4812 gives "4812", then
    // "4813". The older plumbing calls written by hand further down use numbers from 4781 to 4795,
    // so the start must stay above those to keep them apart.
    const std::string id = areas::calls::insert_call(
        db, organization_id, to_new_call(scripts[i], std::to_string(first_call_number + i), at));
    // Reads the call back because run_workflow is given stored records, not scripts. The
    // dereference relies on the insert just above having put this id in place.
    calls.push_back(*areas::calls::find_call(db, organization_id, id));
  }
  return calls;
}

// Selects calls by contact name, with nullptr standing for callers who left no name. The outer
// loop runs over `names`, so the result follows their order and not that of the calls. A name
// shared by several calls brings all of them, nullptr brings every unnamed call, and a name that
// matches nothing is passed over without an error.
std::vector<json> pick(const std::vector<json>& calls, std::initializer_list<const char*> names) {
  std::vector<json> picked;
  for (const char* name : names) {
    for (const auto& call : calls) {
      const bool unnamed = call["contact_name"].is_null();
      // The null tests come first so that a null pointer is never compared as text and an unnamed
      // call never matches a name.
      if ((name == nullptr && unnamed) ||
          (name != nullptr && !unnamed && call["contact_name"] == name)) {
        picked.push_back(call);
      }
    }
  }
  return picked;
}

// Starts a workflow over the given calls and advances it once. Both steps share one context, so
// they see the same organization, request id and time, and that time is `at`, not the moment of
// seeding. The record that start_workflow returns is the one advanced, which fixes their order.
void run_workflow(store::Connection& db, std::string_view organization_id,
                  const std::vector<json>& calls, TimePoint at) {
  const areas::workflows::WorkflowContext context{db, std::string(organization_id),
                                                  std::string(kSeedRequest), kTtlHours, at};
  const json workflow = areas::workflows::start_workflow(context, calls, std::nullopt);
  areas::workflows::advance_workflow(context, workflow, false);
}

// Builds a follow-up request as JSON without storing it. It has no `status`: the callers merge in
// the status and decision with update() and then insert it. `need` doubles as the call summary.
// `call_at` is when the call happened, so it has to lie before the time the caller files the
// request.
json follow_up(const char* name, const char* need, const char* subject, const char* content,
               const char* outcome, const char* external_id, TimePoint call_at) {
  return {{"requested_by", "Follow-up writer"},
          {"draft",
           {{"subject", subject},
            {"contact_name", name},
            {"need", need},
            {"content", content},
            {"channel", "sms"},
            {"priority",
             {{"score", 55}, {"level", "warm"}, {"reasons", json::array({"Left their details"})}}},
            {"call_summary", need},
            {"generated_by", "Follow-up writer"},
            {"confidence", 0.84},
            {"source_refs",
             {{"outcome", outcome},
              {"source_timestamp", store::iso_utc(call_at)},
              {"external_id", external_id}}}}}};
}

// Writes one audit entry dated `at`, which lets past events be logged now. `actor` is empty where
// no person acted, as with an expiry or a refusal. The entry is not tied to the request it tells
// of except by its metadata, so callers keep times and wording in step by hand.
void note(store::Connection& db, std::string_view organization_id, const char* action,
          std::string sentence, std::optional<std::string> actor, json metadata, TimePoint at) {
  areas::audit::record(db, {.organization_id = std::string(organization_id),
                            .action = action,
                            .sentence = std::move(sentence),
                            .actor_name = std::move(actor),
                            .correlation_id = store::new_id("req"),
                            .metadata = std::move(metadata),
                            .at = at});
}

// For requests still waiting: no status or decision is passed. Requests that already have an
// outcome go straight to insert_approval with those fields filled in.
void add_request(store::Connection& db, std::string_view organization_id, const char* requested_by,
                 json action, TimePoint at) {
  areas::approvals::insert_approval(db, organization_id,
                                    {{"requested_by", requested_by}, {"action", std::move(action)}},
                                    at, kTtlHours);
}

void mark_synced(store::Connection& db, std::string_view organization_id, TimePoint at) {
  // Reads the whole connection, changes two fields and saves it back, so its other fields survive.
  // The lookup is dereferenced directly, so the connection has to exist by the time this runs.
  auto phone = *areas::safety::find_connection(db, organization_id, "quen");
  phone["last_synced_at"] = store::iso_utc(at);
  phone["last_sync_status"] = "ok";
  areas::safety::save_connection(db, organization_id, phone);
}

// Gives every kind of draft the same base keys, with zero amounts and null dates until a caller
// fills them. price() sets the money; callers set due dates, decisions and extras. `safety` starts
// as an allow verdict, so a held draft must replace it. The `gst_rate` text is separate from the
// 15 used in price(), and the two have to change together.
json office_draft(const char* kind, const char* number, const char* status, const char* customer,
                  const char* subject, const char* body) {
  return {{"kind", kind},
          {"number", number},
          {"status", status},
          {"customer_name", customer},
          {"subject", subject},
          {"body", body},
          {"about", subject},
          {"safety", {{"verdict", "allow"}, {"reason", ""}, {"checked_by", "records"}}},
          {"line_items", json::array()},
          {"subtotal_cents", 0},
          {"gst_cents", 0},
          {"total_cents", 0},
          {"gst_rate", "15%"},
          {"due_date", nullptr},
          {"paid_at", nullptr},
          {"reminder_for", nullptr},
          {"stand_in", false},
          {"written_by", "Office writer"},
          {"error", nullptr},
          {"writer_note", nullptr},
          {"figures_changed", false},
          {"decided_at", nullptr}};
}

// Works in whole cents, so no floating point is involved. `lines` is taken by value because each
// line gains its own total before the list moves into the draft. Quantity is text read by
// std::stol: "3" gives 3, "1.5" would count as 1, and text that does not begin with a number
// throws.
void price(json& draft, json lines) {
  long subtotal = 0;
  for (auto& line : lines) {
    line["total_cents"] =
        line["unit_price_cents"].get<long>() * std::stol(line["quantity"].get<std::string>());
    subtotal += line["total_cents"].get<long>();
  }
  draft["line_items"] = std::move(lines);
  draft["subtotal_cents"] = subtotal;
  // Adds 15% GST rounded to the nearest cent, halves up, for subtotals of zero or more. A subtotal
  // of 48350 gives (725250 + 50) / 100 = 7253; without the 50 the half cent would be dropped,
  // giving 7252.
  draft["gst_cents"] = (subtotal * 15 + 50) / 100;
  draft["total_cents"] = subtotal + draft["gst_cents"].get<long>();
}

// Requests that were decided: one approved and waiting to run, one rejected and one that expired.
void add_decided_requests(store::Connection& db, std::string_view org, TimePoint now) {
  // Approved but not yet run: it has a decider and a decision time but no `execution` block,
  // unlike the consumed follow-up in seed_harbourside. The log entry takes the id returned here
  // and repeats the decision time of 40 minutes ago.
  const auto approved = areas::approvals::insert_approval(
      db, org,
      {{"requested_by", "Jordan Lee"},
       {"action",
        {{"kind", "start_tesh_mission"},
         {"mission_title", "Overdue invoice reminders"},
         {"objective", "Write a polite reminder for every invoice more than two weeks overdue."},
         {"task_count", 4}}},
       {"status", "approved"},
       {"decided_by", "Sam Patel"},
       {"decided_at", store::iso_utc(now - 40min)}},
      now - 4h, kTtlHours);
  note(db, org, "approval.approved",
       "Sam Patel approved the office work Overdue invoice reminders. Nothing runs until someone "
       "presses Run.",
       "Sam Patel", {{"approval_id", approved["id"]}}, now - 40min);

  // Used for both the request and its log entry, so the reason reads the same in each.
  constexpr const char* kBusy = "We're flat out with winter callouts. Ask again in spring.";
  const auto rejected = areas::approvals::insert_approval(
      db, org,
      {{"requested_by", "Jordan Lee"},
       {"action",
        {{"kind", "start_quen_campaign"},
         {"campaign_id", kGasChecksCampaign},
         {"campaign_name", "Gas safety check reminders"},
         {"goal", "Remind customers with gas appliances that their two-yearly check is due."},
         {"daily_limit", 25}}},
       {"status", "rejected"},
       {"decided_by", "Mere Tawhiri"},
       {"decided_at", store::iso_utc(now - 26h)},
       {"decision_reason", kBusy}},
      now - 28h, kTtlHours);
  note(db, org, "approval.rejected",
       "Mere Tawhiri rejected the sales call campaign Gas safety check reminders.", "Mere Tawhiri",
       {{"approval_id", rejected["id"]}, {"reason", kBusy}}, now - 26h);

  // Nobody decided this one, so it has no `decided_by` or `decided_at`, and its log entry has no
  // actor.
  const auto expired =
      areas::approvals::insert_approval(db, org,
                                        {{"requested_by", "Mere Tawhiri"},
                                         {"action",
                                          {{"kind", "request_redteam_scan"},
                                           {"engagement_id", kBookingFormEngagement},
                                           {"target_id", kBookingFormTarget},
                                           {"target_value", "bookings.harbourside.example.nz"},
                                           {"engagement_name", "Booking form check"},
                                           {"test_type", "active_web_probes"},
                                           {"active", true}}},
                                         {"status", "expired"}},
                                        now - 50h, kTtlHours);
  note(db, org, "approval.expired",
       "The request for a Red Team test of bookings.harbourside.example.nz expired without a "
       "decision.",
       std::nullopt, {{"approval_id", expired["id"]}}, now - 26h);
}

// The waiting office work besides Quote 12, the held e-mail and the post, so that every kind of
// draft the Approvals stack shows has one.
void add_waiting_office_work(store::Connection& db, std::string_view org, TimePoint now) {
  auto cylinder =
      office_draft("quote", "14", "draft", "Hemi Parata", "Quote: replace the hot-water cylinder",
                   "Remove the leaking 135 L low-pressure cylinder at your Island Bay place, fit a "
                   "new one with new valves, then test and sign off the work.");
  // The lines come to 74900 + 3 x 9500 + 3953 = 107353 cents, and GST of 16103 makes 123456, or
  // $1,234.56. The weekly summary below counts this amount in its text, so a changed price must be
  // carried over there.
  price(cylinder, json::array({{{"description", "135 L low-pressure electric cylinder"},
                                {"quantity", "1"},
                                {"unit_price_cents", 74900}},
                               {{"description", "Remove the old cylinder, fit and test (hours)"},
                                {"quantity", "3"},
                                {"unit_price_cents", 9500}},
                               {{"description", "Copper pipe, valves and fittings"},
                                {"quantity", "1"},
                                {"unit_price_cents", 3953}}}));
  cylinder["due_date"] = store::utc_day(now + 24h * 30);
  areas::office::insert_office_draft(db, org, cylinder, now - 65min);

  auto invoice =
      office_draft("invoice", "32", "draft", "Kiri Walker", "Invoice: gas leak call-out in Newtown",
                   "Found and replaced a leaking regulator at the meter box, tested "
                   "the line and made it safe.");
  price(
      invoice,
      json::array(
          {{{"description", "Urgent gas call-out"}, {"quantity", "1"}, {"unit_price_cents", 16500}},
           {{"description", "Meter regulator"}, {"quantity", "1"}, {"unit_price_cents", 12850}},
           {{"description", "Labour (hours)"}, {"quantity", "2"}, {"unit_price_cents", 9500}}}));
  invoice["due_date"] = store::utc_day(now + 24h * 20);
  areas::office::insert_office_draft(db, org, invoice, now - 45min);

  const auto email = office_draft(
      "email", "9", "draft", "Priya Sharma", "See you Thursday at 9 am",
      "Hi Priya,\n\nThanks for booking Harbourside for the blocked drain at your Miramar place. "
      "Our plumber will be with you on Thursday at 9 am and will text when they're on the way. "
      "Please leave the side gate unlocked so we can get to the drain.\n\nNgā mihi,\nHarbourside "
      "Plumbing & Gas");
  areas::office::insert_office_draft(db, org, email, now - 40min);

  // The figures in this text are typed in, not worked out. $4,661.56 is quote 12 at $3,427.00 plus
  // quote 14 at $1,234.56, and $212.75 is the total of invoice 31. The 11 calls match the import
  // entry that seed_harbourside writes to the audit log.
  const auto summary = office_draft(
      "summary", "6", "draft", "Harbourside Plumbing & Gas",
      "Your week: 11 calls and $4,661.56 in quotes",
      "Kia ora Mere,\n\nThe phone took 11 calls this week. Priya Sharma booked a drain visit for "
      "Thursday, Kiri Walker's gas call went straight through to you, and five callers are "
      "waiting for a follow-up. Two quotes worth $4,661.56 are ready to send, and Priya's invoice "
      "of $212.75 is overdue.\n\nNext week: the winter hot-water checks can start once the "
      "campaign is approved.");
  areas::office::insert_office_draft(db, org, summary, now - 15min);

  auto design = office_draft("design", "3", "draft", "Harbourside Plumbing & Gas",
                             "Winter hot-water check post",
                             "Is your hot water ready for winter?\n\nA 30-minute check, $89. We "
                             "test the valves, look for leaks and corrosion, and tell you "
                             "honestly how many winters your cylinder has left.\n\nBook your "
                             "check: 04 555 0142");
  design["design"] = {{"label", "Winter hot-water check"}, {"score", 86}};
  // The draft itself holds just a label and a score; the design goes in as a separate argument.
  // The time is given to harbourside_winter_design, since insert_design is not passed one here.
  areas::office::insert_design(db, org, design, harbourside_winter_design(now - 30min));
}

void seed_harbourside(store::Connection& db, TimePoint now) {
  const std::string_view org = kHarbourside;
  // Has to come first, as everything below is stored under this organization. Sixty days back puts
  // it before the oldest dated items in this function, the brand at 40 days and the approved
  // invoice at 17.
  areas::account::create_business(db,
                                  {std::string(org), "Harbourside Plumbing & Gas", "Plumber",
                                   "Wellington, the Hutt Valley and Porirua", true},
                                  now - 24h * 60);
  // Merges into the setting already stored: update() replaces the named keys and keeps the rest,
  // which writing a new object would drop.
  auto business = store::read_org_setting_or(db, org, "business", json::object());
  business.update({{"saved", true},
                   {"holiday_region", "wellington"},
                   {"gst_registered", true},
                   {"gst_number", "136-410-132"}});
  store::write_org_setting(db, org, "business", business);
  store::write_org_setting(db, org, "billing",
                           {{"run_by_zavo", false},
                            {"active", true},
                            {"plan", "growth"},
                            {"used", 412},
                            {"set_up_needed", false},
                            {"customer", true},
                            {"customer_id", "cus_demo_harbourside"}});
  store::write_org_setting(db, org, "onboarding",
                           {{"practice_done", true}, {"features_chosen", true}});

  // The last call is 25 minutes old and the sync 20 minutes old, so no call is newer than the sync
  // said to have brought it in. The import entry in the audit log uses the same 20 minutes and
  // must move with them.
  const auto calls = add_day_of_calls(db, org, harbourside_day(), now - 25min, 4812);
  mark_synced(db, org, now - 20min);
  run_workflow(db, org, pick(calls, {"Aroha Ngata", "Daniel Cooper", "Te Rangi Moana"}), now - 2h);
  run_workflow(db, org, pick(calls, {nullptr}), now - 2min);
  areas::safety::add_usage(db, org, areas::safety::kOfficeDrafts, now, 4);
  areas::safety::add_usage(db, org, areas::safety::kCallImports, now, 1);

  // This workflow and the next are stored as finished records, because run_workflow would start
  // and advance new ones. This one has no steps at all, the case of a run with nothing to handle.
  areas::workflows::insert_workflow(
      db, org, {{"created_at", store::iso_utc(now - 26h)}, {"steps", json::array()}});
  // One step is done and the other has used up its attempts, 3 out of 3, with a null
  // `next_attempt_at`, so no retry is scheduled. Call 4790 is the same call as in the consumed
  // follow-up below.
  areas::workflows::insert_workflow(
      db, org,
      {{"created_at", store::iso_utc(now - 27h)},
       {"steps",
        json::array(
            {{{"id", store::new_id("step")},
              {"state", "done"},
              {"call", {{"quen_call_id", "4790"}, {"contact_name", "Lucy Green"}}},
              {"last_error", nullptr},
              {"attempts", 1},
              {"max_attempts", 3},
              {"next_attempt_at", nullptr}},
             {{"id", store::new_id("step")},
              {"state", "failed"},
              {"call", {{"quen_call_id", "4795"}, {"contact_name", "Nikau Tane"}}},
              {"last_error", "The caller's number was incomplete, so no message could be written."},
              {"attempts", 3},
              {"max_attempts", 3},
              {"next_attempt_at", nullptr}}})}});

  // The ids in these requests come from shared constants: the functions that seed the receptionist
  // and the Red Team run only at the end of this function, so there is no returned id to use yet.
  add_request(db, org, "Jordan Lee",
              {{"kind", "start_quen_campaign"},
               {"campaign_id", kWinterChecksCampaign},
               {"campaign_name", "Winter hot-water checks"},
               {"goal", "Offer past customers a hot-water cylinder check before winter."},
               {"daily_limit", 40}},
              now - 3h);
  add_request(db, org, "Jordan Lee",
              {{"kind", "start_tesh_mission"},
               {"mission_title", "Quote follow-up batch"},
               {"objective", "Follow up every quote older than two weeks with a friendly note."},
               {"task_count", 3}},
              now - 5h);
  add_request(db, org, "Mere Tawhiri",
              {{"kind", "request_redteam_scan"},
               {"engagement_id", kWebsiteCheckEngagement},
               {"target_id", kHarboursideSiteTarget},
               {"target_value", "harbourside.example.nz"},
               {"engagement_name", "Website check 2026"},
               {"test_type", "tls_config"},
               {"active", false}},
              now - 90min);
  add_decided_requests(db, org, now);

  // Yesterday's decisions, so the review screen's other lists are not empty.
  auto approved = follow_up("Mark Stevens", "Quote for a new vanity", "Your vanity quote",
                            "Hi Mark, your vanity quote is ready. Reply and we'll book the fit.",
                            "lead_captured", "4781", now - 22h);
  // update() adds the decision beside `requested_by` and `draft`. The times have to run forwards:
  // the call 22 hours ago, the request 21, the decision 19, with the log entry at the same 19.
  approved.update({{"status", "approved"},
                   {"decided_by", "Sam Patel"},
                   {"decided_at", store::iso_utc(now - 19h)}});
  areas::approvals::insert_approval(db, org, approved, now - 21h, kTtlHours);
  note(db, org, "approval.approved", "Sam Patel approved the follow-up to Mark Stevens.",
       "Sam Patel", json::object(), now - 19h);

  auto consumed = follow_up("Lucy Green", "Gas bottle swap", "Your gas bottle swap",
                            "Hi Lucy, we can swap your gas bottles on Thursday. Reply to confirm.",
                            "callback", "4790", now - 27h);
  // A consumed request has been approved and then run, so it needs both a decision and an
  // `execution` block. `now - 20h + 5min` is 19 hours 55 minutes ago, five minutes after the
  // decision, and the log entry uses the same expression. The `test_outbox` mode agrees with its
  // sentence that nothing was sent.
  consumed.update({{"status", "consumed"},
                   {"decided_by", "Mere Tawhiri"},
                   {"decided_at", store::iso_utc(now - 20h)},
                   {"execution",
                    {{"mode", "test_outbox"},
                     {"status", "done"},
                     {"error", nullptr},
                     {"executed_by", "Mere Tawhiri"},
                     {"created_at", store::iso_utc(now - 20h + 5min)}}}});
  areas::approvals::insert_approval(db, org, consumed, now - 26h, kTtlHours);
  note(db, org, "action.executed",
       "Mere Tawhiri ran the follow-up to Lucy Green inside ZAVO ONE. Nothing was sent.",
       "Mere Tawhiri", json::object(), now - 20h + 5min);

  auto rejected =
      follow_up("Peter Scott", "Hot water cylinder quote", "Your cylinder quote",
                "Hi Peter, following up on your cylinder quote.", "interested", "4786", now - 23h);
  rejected.update({{"status", "rejected"},
                   {"decided_by", "Mere Tawhiri"},
                   {"decided_at", store::iso_utc(now - 18h)},
                   {"decision_reason", "Already spoke to him on the phone."}});
  areas::approvals::insert_approval(db, org, rejected, now - 22h, kTtlHours);
  note(db, org, "approval.rejected", "Mere Tawhiri rejected the follow-up to Peter Scott.",
       "Mere Tawhiri", {{"reason", "Already spoke to him on the phone."}}, now - 18h);

  // This entry and the three after it are not written in time order: they are dated 6 hours, 28
  // hours, 20 minutes and 4 hours ago. The `at` value places each one, not the order of insertion.
  note(db, org, "action.denied",
       "ZAVO ONE refused to contact Matt Henderson: he asked not to be contacted.", std::nullopt,
       {{"rule", "consent"}, {"reason", "Matt Henderson asked not to be contacted."}}, now - 6h);
  note(db, org, "quen.sync.failed", "Importing calls from the phone failed.", std::nullopt,
       {{"error", "The phone service did not answer in time."}}, now - 28h);
  note(db, org, "quen.sync",
       "Imported 11 new calls from the phone. Read only: nothing was sent anywhere.", "Jordan Lee",
       {{"imported", 11}}, now - 20min);
  note(db, org, "connection.tested", "Mere Tawhiri tested the Office connection: it works.",
       "Mere Tawhiri", {{"provider", "tesh"}, {"ok", true}}, now - 4h);

  auto quote =
      office_draft("quote", "12", "draft", "Daniel Cooper", "Quote: 180 L hot water cylinder",
                   "Supply and install a 180 L mains-pressure cylinder, remove the old "
                   "one, and sign off the work.");
  // 229000 + 6 x 11500 = 298000 cents, and GST of 44700 makes 342700. This $3,427.00 is the other
  // part of the quote total in the weekly summary.
  price(quote, json::array({{{"description", "180 L mains-pressure cylinder"},
                             {"quantity", "1"},
                             {"unit_price_cents", 229000}},
                            {{"description", "Installation and sign-off"},
                             {"quantity", "6"},
                             {"unit_price_cents", 11500}}}));
  quote["due_date"] = store::utc_day(now + 24h * 30);
  areas::office::insert_office_draft(db, org, quote, now - 70min);

  // The overdue invoice: approved 17 days ago, due 3 days ago, so it had 14 days to be paid, and
  // `paid_at` stays null. `decided_by` is not among the keys office_draft sets, so it is added
  // here. 18500 plus GST of 2775 gives the $212.75 that the summary quotes.
  auto invoice = office_draft("invoice", "31", "approved", "Priya Sharma",
                              "Invoice: drain unblocking", "Unblocked the outside drain.");
  price(
      invoice,
      json::array(
          {{{"description", "Drain unblocking"}, {"quantity", "1"}, {"unit_price_cents", 18500}}}));
  invoice["due_date"] = store::utc_day(now - 24h * 3);
  invoice["decided_at"] = store::iso_utc(now - 24h * 17);
  invoice["decided_by"] = "Mere Tawhiri";
  areas::office::insert_office_draft(db, org, invoice, now - 24h * 17);

  auto held = office_draft("email", "8", "draft", "Liam O'Connor", "Your gas hob connection",
                           "Hi Liam, we'll connect your hob for a flat $99, guaranteed.");
  // Replaces the whole `safety` object, so nothing of the default allow verdict is left. The
  // status remains draft; the hold shows only in the verdict.
  held["safety"] = {{"verdict", "hold"},
                    {"reason", "It promises a price the business has not approved."},
                    {"checked_by", "Safety check"}};
  areas::office::insert_office_draft(db, org, held, now - 50min);

  add_harbourside_brand(db, now - 24h * 40);
  auto post = office_draft("post", "5", "draft", "Harbourside Plumbing & Gas",
                           "Winter is coming: is your hot water ready?",
                           "Cold mornings are hard on old cylinders. Book a hot-water check "
                           "before the first frost. #Wellington #plumbing");
  // `card` is an extra key that office_draft does not set, so code reading drafts cannot expect it
  // on other kinds.
  post["card"] = {{"platform", "instagram"},
                  {"width", 1080},
                  {"height", 1080},
                  {"background", "#0F3D3E"},
                  {"accent", "#F2B134"},
                  {"heading_font", "Instrument Sans"},
                  {"headline", "Is your hot water ready for winter?"},
                  {"photo_id", kHarbourVanPhoto},
                  {"logo", true}};
  areas::office::insert_office_draft(db, org, post, now - 35min);
  // Adds quote 14, invoice 32 and e-mail 9 next to the 12, 31 and 8 above. Each kind has its own
  // run of numbers, typed in by hand, so a new draft here needs one not yet used for its kind.
  add_waiting_office_work(db, org, now);
  add_harbourside_receptionist(db, now);
  add_harbourside_red_team(db, now);
  add_harbourside_bookings(db, now);
}

void seed_rimu_physio(store::Connection& db, TimePoint now) {
  const std::string_view org = kRimuPhysio;
  areas::account::create_business(
      db, {std::string(org), "Rimu Street Physio", "Physiotherapist", "Christchurch", true},
      now - 24h * 20);
  auto business = store::read_org_setting_or(db, org, "business", json::object());
  business.update({{"saved", true}, {"holiday_region", "canterbury"}});
  store::write_org_setting(db, org, "business", business);
  // An inactive account: `plan` is null and there is no `customer_id` key at all, unlike the
  // plumbing business, so a reader has to allow for the key being absent.
  store::write_org_setting(db, org, "billing",
                           {{"run_by_zavo", false},
                            {"active", false},
                            {"plan", nullptr},
                            {"used", 0},
                            {"set_up_needed", false},
                            {"customer", false}});
  store::write_org_setting(db, org, "onboarding",
                           {{"practice_done", false}, {"features_chosen", false}});

  // Keeps the five-minute gap between the last call and the sync. The numbers start at 912, well
  // apart from the other business's series.
  const auto calls = add_day_of_calls(db, org, rimu_physio_day(), now - 40min, 912);
  mark_synced(db, org, now - 35min);
  run_workflow(db, org, pick(calls, {"James Taylor", "Mei Chen"}), now - 90min);
  areas::safety::add_usage(db, org, areas::safety::kOfficeDrafts, now, 2);
  add_rimu_physio_brand(db, now - 24h * 12);
  // Rimu Street Physio answers on a number of ZAVO's own line rather than its own account.
  areas::phone_line::save_zavo_line(db, org, "+6448017700", now - 24h * 20);

  add_request(db, org, "Tom Walker",
              {{"kind", "start_quen_campaign"},
               {"campaign_id", kReturnToSportCampaign},
               {"campaign_name", "Return-to-sport check-ins"},
               {"goal", "Check in with patients six weeks after a sports injury."},
               {"daily_limit", 15}},
              now - 4h);

  auto quote = office_draft("quote", "4", "draft", "Mei Chen", "Quote: clinical pilates, 6 weeks",
                            "Six Tuesday evening clinical pilates classes.");
  // 6 x 3043 = 18258 cents, and GST of (273870 + 50) / 100 = 2739 makes 20997. No due date is set,
  // so it stays null.
  price(quote, json::array({{{"description", "Clinical pilates class"},
                             {"quantity", "6"},
                             {"unit_price_cents", 3043}}}));
  areas::office::insert_office_draft(db, org, quote, now - 60min);
  add_rimu_physio_receptionist(db, now);
  add_rimu_physio_bookings(db, now);
}

}  // namespace

// Returns true only after the demo data has been committed. If any business exists it returns
// false and writes nothing, so a later start does not add the data twice or mix it with existing
// businesses.
bool seed_if_empty(store::Connection& db, int history_days) {
  if (areas::account::any_business(db)) {
    return false;
  }
  // Read once and handed to every step; separate readings would let times that must match drift
  // apart.
  const TimePoint now = store::now();
  store::Transaction transaction(db);
  // The people are gone through twice: users are stored first, and memberships wait until both
  // businesses exist, because each one names a user and an organization.
  for (const auto& person : kDemoPeople) {
    areas::account::ensure_user(db, person.user_id, person.display_name, person.email, true, now);
  }
  seed_harbourside(db, now);
  seed_rimu_physio(db, now);
  add_demo_product_accounts(db);
  for (const auto& person : kDemoPeople) {
    areas::account::add_member(db, person.user_id, person.organization_id, person.role);
  }
  // Zero or a negative number of days leaves the history out. It runs inside the same transaction
  // as the rest.
  if (history_days > 0) {
    seed_history(db, history_days, now);
  }
  // Commits everything in one go, as the last step. If part of the data were committed earlier and
  // a later step failed, any_business would find a business at the next start and the remainder
  // would never be added.
  transaction.commit();
  return true;
}

}  // namespace zavo::demo
