/*
 * Answers the calls about onboarding progress, the tour and the feature switches. Onboarding
 * progress is worked out on each request from the "business", "billing" and "onboarding" settings.
 * The calls meet in the "onboarding" setting: changing a feature sets a flag there, which the
 * onboarding call then reports as a finished step. Calls that change something check the whole
 * request first, then write, then record an audit event.
 */
#include "areas/setup/setup_routes.h"

#include "areas/audit/audit_log.h"
#include "areas/billing/plans.h"
#include "areas/setup/feature_list.h"
#include "areas/setup/tour_records.h"
#include "http/json_body.h"
#include "store/org_settings.h"

namespace zavo::areas::setup {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;
using store::read_org_setting_or;
using store::write_org_setting;

// Counts the finished steps and names the first unfinished one in list order. With only "business"
// and "practice" finished, the reply has done 2, total 5 and next "receptionist", even though a
// later step is finished.
Reply onboarding(Call& call) {
  const auto& org = call.caller.organization_id;
  const json business = read_org_setting_or(call.db(), org, "business", json::object());
  const json billing = read_org_setting_or(call.db(), org, "billing", billing::default_billing());
  const json flags = read_org_setting_or(call.db(), org, "onboarding", json::object());
  const auto step = [](const char* id, const char* title, const char* detail, const char* screen,
                       bool done) {
    return json{
        {"id", id}, {"title", title}, {"detail", detail}, {"screen", screen}, {"done", done}};
  };
  // Missing flags leave a step unfinished. "set_up_needed" has the opposite sense to the others,
  // so its fallback is true. Either billing flag is enough to finish the plan step.
  const json steps = json::array({
      step("business", "Tell ZAVO ONE about your business", "Your trade, area, hours and GST.",
           "settings", business.value("saved", false)),
      step("receptionist", "Set up your receptionist",
           "Its voice, its greeting and what it may say.", "quen",
           !billing.value("set_up_needed", true)),
      step("practice", "Try a practice call", "Hear how your receptionist answers.", "practice",
           flags.value("practice_done", false)),
      step("features", "Choose your features", "Posts, designs, reminders and more.", "features",
           flags.value("features_chosen", false)),
      step("plan", "Choose a plan", "Switch on real calls when you're ready.", "plan",
           billing.value("active", false) || billing.value("run_by_zavo", false)),
  });
  int done = 0;
  // Stays null when every step is finished, and the reply then carries "next" as null.
  json next;
  for (const auto& s : steps) {
    if (s["done"] == true) {
      ++done;
    } else if (next.is_null()) {
      next = s["id"];
    }
  }
  return Reply::ok({{"done", done}, {"total", steps.size()}, {"next", next}, {"steps", steps}});
}

Reply tour(Call& call) {
  return Reply::ok(
      {{"done", has_taken_tour(call.db(), call.caller.user_id, call.caller.organization_id)}});
}

Reply tour_done(Call& call) {
  http::BodyFields fields(call.body);
  const auto how = fields.text("how");
  if (fields.problem()) {
    return *fields.problem();
  }
  // The word becomes part of the audit event's name, such as "admin.tour.skipped", and of its
  // sentence, so only these three may pass. A body without "how" is caught here as well.
  if (!how || (*how != "finished" && *how != "skipped" && *how != "replayed")) {
    return Reply::fail(400, "How the tour ended must be finished, skipped or replayed.");
  }
  note_tour(call.db(), call.caller.user_id, call.caller.organization_id, *how, store::now());
  record_event(call, "admin.tour." + *how, call.caller.display_name + " " + *how + " the tour.");
  return Reply::ok({{"done", true}});
}

// Saving a choice stores the whole list, so from then on titles and availability also come from
// the stored copy, not from default_features().
json features_of(const Call& call) {
  return read_org_setting_or(call.db(), call.caller.organization_id, "features",
                             default_features());
}

Reply features(Call& call) {
  return Reply::ok({{"features", features_of(call)}});
}

Reply choose_feature(Call& call) {
  http::BodyFields fields(call.body);
  const auto on = fields.boolean("on");
  if (fields.problem()) {
    return *fields.problem();
  }
  // Tests whether a value was given, not what it is: false is a valid choice and passes.
  if (!on) {
    return Reply::fail(400, "Say whether the feature is on: true or false.");
  }
  json list = features_of(call);
  const std::string key = call.path_part(1);
  for (auto& feature : list) {
    if (feature["key"] != key) {
      continue;
    }
    // Only turning on needs the feature to be available; one that has become unavailable can still
    // be turned off.
    if (!feature.value("available", false) && *on) {
      return Reply::fail(409, "That feature isn't available for this business yet.");
    }
    // `feature` refers into `list`, so this changes the copy that is written back whole below.
    feature["on"] = *on;
    const auto& org = call.caller.organization_id;
    write_org_setting(call.db(), org, "features", list);
    // Read again and changed in place, so other flags such as "practice_done" survive the write.
    // Turning a feature off counts as choosing too.
    json flags = read_org_setting_or(call.db(), org, "onboarding", json::object());
    flags["features_chosen"] = true;
    write_org_setting(call.db(), org, "onboarding", flags);
    record_event(call, "admin.feature.changed",
                 call.caller.display_name + (*on ? " turned on " : " turned off ") +
                     feature["title"].get<std::string>() + ".",
                 {{"key", key}, {"on", *on}});
    return Reply::ok(feature);
  }
  return Reply::fail(404, "There is no such feature.");
}

}  // namespace

// Members may read everything here and record their own tour; a feature switch affects the whole
// business, so it takes an admin.
void register_routes(http::Router& router, const AreaServices&) {
  router.get("/v1/onboarding", Access::member, onboarding);
  router.get("/v1/tour", Access::member, tour);
  router.post("/v1/tour", Access::member, tour_done);
  router.get("/v1/features", Access::member, features);
  router.put(std::string("/v1/features/") + http::kId, Access::admin, choose_feature);
}

}  // namespace zavo::areas::setup
