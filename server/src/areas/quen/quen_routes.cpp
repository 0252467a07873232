/*
 * Serves the receptionist's pages of one business over HTTP: reads that shape stored JSON
 * documents into replies, and a few writes that each change one document. register_routes ties
 * every path to its handler through own_business_only, so a handler runs only after the business
 * in the path has been accepted, and it then finds its records by the caller's organization_id.
 * Finishing a task, moving a lead and stopping a campaign save first and record an audit event
 * after, and do both only when something changes. Starting a campaign is different: it only files
 * an approval, and no handler here sets a campaign running.
 */
#include "areas/quen/quen_routes.h"

#include <algorithm>
#include <map>

#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/products/quen_business.h"
#include "areas/push/push_notices.h"
#include "areas/quen/campaign_start.h"
#include "areas/quen/front_desk.h"
#include "areas/quen/lead_stages.h"
#include "areas/quen/overview.h"
#include "areas/quen/quen_records.h"
#include "areas/safety/safety_records.h"

namespace zavo::areas::quen {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// The kind written into an approval's action. request_start files under it and start_waits
// searches by it, so both must use the same value or a repeated request would no longer be
// noticed.
constexpr std::string_view kCampaignStart = "start_quen_campaign";

std::string in_quotes(std::string_view text) {
  return "\u201c" + std::string(text) + "\u201d";
}

// Every route here names the business in its path; only the caller's own answers.
template <typename Handle>
http::Handler own_business_only(Handle handle) {
  // The handler is copied into the lambda because the router calls it after this function, and its
  // parameter, are gone.
  return [handle](Call& call) {
    if (auto refusal = products::refuse_unless_own_quen_business(call, call.path_part(1))) {
      return *refusal;
    }
    return handle(call);
  };
}

Reply show_overview(Call& call) {
  auto& db = call.db();
  const auto& org = call.caller.organization_id;
  // One `now` serves both the cut-off for calls and the overview itself, so the two can't disagree
  // about the time.
  const auto now = store::now();
  const auto calls = load_calls_since(db, org, overview_since(now));
  const auto stages = count_leads_by_stage(db, org);
  const auto tasks = load_open_tasks(db, org);
  const json desk = load_front_desk(db, org);
  return Reply::ok_text(overview_text(
      overview({calls, stages, tasks, setup_progress(front_desk_steps(db, org, desk)), now})));
}

// Asking twice does no harm: the second request finds the task already done, keeps the first
// done_at and done_by, records no second event and still gets the same empty reply.
Reply finish_task(Call& call) {
  if (call.body.value("status", json()) != "done") {
    return Reply::fail(422, "A task can only be marked done.");
  }
  const auto& org = call.caller.organization_id;
  auto task = find_task(call.db(), org, call.path_part(2));
  if (!task) {
    return Reply::fail(404, "That task couldn't be found.");
  }
  // A task stored without a status counts as not done: operator[] gives null for it, which differs
  // from "done".
  if ((*task)["status"] != "done") {
    (*task)["status"] = "done";
    (*task)["done_at"] = store::iso_utc(store::now());
    (*task)["done_by"] = call.caller.display_name;
    save_task(call.db(), org, *task);
    record_event(call, "quen.task.done",
                 call.caller.display_name + " marked the task " +
                     in_quotes((*task).value("title", "")) + " done.",
                 {{"task_id", (*task)["id"]}});
  }
  return Reply::ok(json::object());
}

// Counts the open tasks per lead in one pass, then looks the counts up while building the leads,
// which saves a query for each lead. With three open tasks, two for lead A and one for no lead, A
// gets an open_tasks of 2 and the task list still holds all three.
Reply list_leads(Call& call) {
  const auto& org = call.caller.organization_id;
  const auto tasks = load_open_tasks(call.db(), org);
  std::map<std::string, int> open_by_lead;
  json task_list = json::array();
  for (const auto& task : tasks) {
    // A task need not belong to a lead. The check has to come before the line below, where reading
    // a missing key or a null as a string would fail.
    if (task.value("lead_id", json()).is_string()) {
      ++open_by_lead[task["lead_id"].get<std::string>()];
    }
    task_list.push_back(task_list_entry(task));
  }
  json leads = json::array();
  for (const auto& lead : load_leads(call.db(), org)) {
    json entry = json::object();
    // A field the lead lacks is sent as null, so every entry has the same keys.
    for (const char* key : {"id", "created", "name", "business", "phone", "email", "need",
                            "urgency", "stage", "consent_to_call"}) {
      entry[key] = lead.value(key, json());
    }
    const auto found = open_by_lead.find(lead.value("id", ""));
    entry["open_tasks"] = found == open_by_lead.end() ? 0 : found->second;
    leads.push_back(std::move(entry));
  }
  return Reply::ok({{"leads", std::move(leads)}, {"stages", kLeadStages}, {"tasks", task_list}});
}

Reply change_stage(Call& call) {
  const json stage = call.body.value("stage", json());
  // The type is tested first, since get<std::string>() throws on anything but a string. A missing
  // stage is null by now and gets the same 422 as an unknown one.
  if (!stage.is_string() || !is_lead_stage(stage.get<std::string>())) {
    return Reply::fail(422,
                       "That isn't a stage a lead can be in: new, contacted, interested, booked, "
                       "won or lost.");
  }
  const auto& org = call.caller.organization_id;
  auto lead = find_lead(call.db(), org, call.path_part(2));
  if (!lead) {
    return Reply::fail(404, "That lead couldn't be found.");
  }
  // Copied before the stage is overwritten, because the event below reports it as "from".
  const json before = (*lead)["stage"];
  if (before != stage) {
    (*lead)["stage"] = stage;
    save_lead(call.db(), org, *lead);
    // The sentence people read uses the stage's label, while "from" and "to" keep the stored
    // codes.
    record_event(call, "quen.lead.stage",
                 call.caller.display_name + " moved " + (*lead).value("name", "a lead") + " to " +
                     std::string(lead_stage_label(stage.get<std::string>())) + ".",
                 {{"lead_id", (*lead)["id"]}, {"from", before}, {"to", stage}});
  }
  return Reply::ok({{"stage", stage}});
}

Reply list_calls(Call& call) {
  json calls = json::array();
  for (const auto& stored : load_calls(call.db(), call.caller.organization_id)) {
    calls.push_back(call_list_entry(stored));
  }
  return Reply::ok({{"calls", std::move(calls)}});
}

Reply show_call(Call& call) {
  const auto stored = find_call(call.db(), call.caller.organization_id, call.path_part(2));
  if (!stored) {
    return Reply::fail(404, "That call couldn't be found.");
  }
  // Builds on the same entry the list shows, so the two agree, and adds the longer fields. A call
  // stored without them gets 0 or an empty list rather than a missing key.
  json detail = call_list_entry(*stored);
  detail["duration_secs"] = stored->value("duration_secs", 0);
  detail["made"] = stored->value("made", json::array());
  detail["transcript"] = stored->value("transcript", json::array());
  return Reply::ok(detail);
}

// Only the named fields leave the server: one added to the stored campaign stays out of the
// replies until it is named here too.
json campaign_entry(const json& campaign) {
  json entry = json::object();
  for (const char* key : {"id", "name", "goal", "running", "counts", "daily_limit"}) {
    entry[key] = campaign.value(key, json());
  }
  return entry;
}

Reply list_campaigns(Call& call) {
  json campaigns = json::array();
  for (const auto& campaign : load_campaigns(call.db(), call.caller.organization_id)) {
    campaigns.push_back(campaign_entry(campaign));
  }
  return Reply::ok({{"campaigns", std::move(campaigns)}});
}

// Both campaign actions carry the campaign's id as the second id in their path, so they can share
// this lookup.
std::optional<json> campaign_of(const Call& call) {
  return find_campaign(call.db(), call.caller.organization_id, call.path_part(2));
}

Reply no_such_campaign() {
  return Reply::fail(404, "That campaign couldn't be found.");
}

// Takes effect at once, with no approval and no check for a pause, unlike request_start. Stopping
// a campaign that isn't running writes nothing and gives the same reply.
Reply stop_campaign(Call& call) {
  auto campaign = campaign_of(call);
  if (!campaign) {
    return no_such_campaign();
  }
  if ((*campaign).value("running", false)) {
    (*campaign)["running"] = false;
    save_campaign(call.db(), call.caller.organization_id, *campaign);
    record_event(call, "quen.campaign.stopped",
                 call.caller.display_name + " stopped the sales call campaign " +
                     (*campaign).value("name", "") + ".",
                 {{"campaign_id", (*campaign)["id"]}});
  }
  return Reply::ok({{"running", false}});
}

// Only a waiting request that names this campaign counts, so requests to start two different
// campaigns can wait side by side.
bool start_waits(const Call& call, const json& campaign) {
  const auto waiting = approvals::waiting_actions(call.db(), call.caller.organization_id,
                                                  kCampaignStart, store::iso_utc(store::now()));
  return std::any_of(waiting.begin(), waiting.end(), [&](const json& approval) {
    return approval["action"].value("campaign_id", json()) == campaign["id"];
  });
}

// The checks run from the widest to the narrowest: the pause, whether the campaign exists, whether
// it runs, whether a request waits. The first that fails is the reply, and nothing is written
// before all have passed.
Reply request_start(Call& call, const PushDelivery& phones) {
  if (auto refusal = safety::refuse_while_paused(call)) {
    return *refusal;
  }
  const auto campaign = campaign_of(call);
  if (!campaign) {
    return no_such_campaign();
  }
  if ((*campaign).value("running", false)) {
    return Reply::fail(409, "That campaign is already running.");
  }
  if (start_waits(call, *campaign)) {
    return Reply::fail(409, "A request to start that campaign is already waiting for approval.");
  }
  const auto& org = call.caller.organization_id;
  // The action carries the campaign's name, goal and daily limit as they stand now, so the request
  // can be described from the approval alone.
  const json approval =
      approvals::insert_approval(call.db(), org,
                                 {{"requested_by", call.caller.display_name},
                                  {"action",
                                   {{"kind", kCampaignStart},
                                    {"campaign_id", (*campaign)["id"]},
                                    {"campaign_name", (*campaign).value("name", "")},
                                    {"goal", (*campaign).value("goal", "")},
                                    {"daily_limit", (*campaign).value("daily_limit", 0)}}}},
                                 store::now(), safety::approval_ttl_hours(call.db(), org));
  record_event(
      call, "approval.requested",
      call.caller.display_name + " asked to start " + campaign_subject(approval["action"]) + ".",
      {{"approval_id", approval["id"]}, {"campaign_id", (*campaign)["id"]}});
  // Comes last, so that phones are told only once there is an approval to open.
  push::tell_waiting_approvals(call.db(), phones, org);
  return Reply::ok(json::object());
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  // Each kId takes one id from the path: part 1 is the business, and part 2 the task, lead, call
  // or campaign.
  const std::string base = std::string("/v1/products/quen/businesses/") + http::kId;
  const std::string id = http::kId;
  // The reads need member access; the posts, which change or request something, need operate.
  router.get(base + "/overview", Access::member, own_business_only(show_overview));
  router.post(base + "/tasks/" + id, Access::operate, own_business_only(finish_task));
  router.get(base + "/leads", Access::member, own_business_only(list_leads));
  router.post(base + "/leads/" + id + "/stage", Access::operate, own_business_only(change_stage));
  router.get(base + "/calls", Access::member, own_business_only(list_calls));
  router.get(base + "/calls/" + id, Access::member, own_business_only(show_call));
  router.get(base + "/campaigns", Access::member, own_business_only(list_campaigns));
  router.post(base + "/campaigns/" + id + "/stop", Access::operate,
              own_business_only(stop_campaign));
  // request_start takes a second argument the router doesn't supply, so the lambda holds its own
  // copy of it; `services` is only a reference and need not outlive this call.
  router.post(base + "/campaigns/" + id + "/request-start", Access::operate,
              own_business_only(
                  [phones = services.push](Call& call) { return request_start(call, phones); }));
}

}  // namespace zavo::areas::quen
