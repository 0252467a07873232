/*
 * Shapes engagements and their targets for the console and finds a target inside its engagement.
 * Targets live in the engagement's own "targets" list, so changing one means editing the
 * engagement document that holds it.
 */
#include "areas/redteam/engagement_view.h"

#include <algorithm>
#include <utility>

#include "areas/redteam/engagement_dates.h"
#include "areas/redteam/picked_fields.h"
#include "store/ids.h"

namespace zavo::areas::redteam {
namespace {

using nlohmann::json;

constexpr std::size_t kTokenBytes = 16;

// A missing list, or one that isn't an array, counts as empty. The static array gives the returned
// reference something lasting to point to.
const json& targets_of(const json& engagement) {
  static const json kNone = json::array();
  const auto found = engagement.find("targets");
  return found != engagement.end() && found->is_array() ? *found : kNone;
}

}  // namespace

std::string txt_name(std::string_view target_value) {
  return "_zavo-redteam." + std::string(target_value);
}

std::string txt_value(std::string_view verification_token) {
  return "zavo-redteam-verify=" + std::string(verification_token);
}

json new_target(std::string_view id, std::string_view value) {
  return {{"id", id},
          {"value", value},
          {"verification_token", store::random_hex(kTokenBytes)},
          {"verified_at", nullptr}};
}

const json* find_target(const json& engagement, std::string_view target_id) {
  const json& targets = targets_of(engagement);
  const auto found = std::find_if(targets.begin(), targets.end(), [&](const json& target) {
    // Compared as JSON, so a target whose id is missing or not a string simply doesn't match
    // instead of throwing.
    return target.value("id", json()) == json(target_id);
  });
  return found == targets.end() ? nullptr : &*found;
}

json* find_target(json& engagement, std::string_view target_id) {
  // std::as_const picks the const overload; without it this function would call itself forever.
  // Dropping const is allowed because the caller's engagement isn't const. The pointer lasts only
  // until the targets list is changed.
  return const_cast<json*>(find_target(std::as_const(engagement), target_id));
}

// new_target() stores null here, so a target counts as verified once a string has replaced it.
bool is_verified(const json& target) {
  return target.value("verified_at", json()).is_string();
}

json target_view(const json& target) {
  const std::string value = target.value("value", "");
  json view = picked_fields(target, {"id", "value", "verified_at"});
  view["verified"] = is_verified(target);
  // Both TXT parts are built afresh from the value and the token; the token appears only inside
  // txt_value.
  view["txt_name"] = txt_name(value);
  view["txt_value"] = txt_value(target.value("verification_token", ""));
  return view;
}

json engagement_entry(const json& engagement) {
  json entry = picked_fields(engagement, {"id", "name", "status", "client_name"});
  const json& targets = targets_of(engagement);
  entry["verified_target_count"] = std::count_if(targets.begin(), targets.end(), is_verified);
  entry["target_count"] = targets.size();
  return entry;
}

json engagement_detail(const json& engagement, store::TimePoint now) {
  json detail = picked_fields(engagement,
                              {"id", "name", "status", "starts_at", "ends_at", "client_name",
                               "authorised_by_name", "authorisation_reference", "stopped_reason"});
  detail["runnable"] = runnable(engagement, now);
  // With nothing stored, no tests are allowed and active testing isn't authorised.
  detail["allowed_tests"] = engagement.value("allowed_tests", json::array());
  detail["active_testing_authorised"] = engagement.value("active_testing_authorised", false);
  json targets = json::array();
  for (const auto& target : targets_of(engagement)) {
    targets.push_back(target_view(target));
  }
  detail["targets"] = std::move(targets);
  return detail;
}

}  // namespace zavo::areas::redteam
