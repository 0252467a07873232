/*
 * Holds the list of plans and everything worked out from it. The lookups, the billing reply and
 * the payment page read the same static list, so a price or name changes in one place. The daily
 * question limits are the exception: they are matched to plan ids by hand in core_daily_limits.
 */
#include "areas/billing/plans.h"

namespace zavo::areas::billing {

nlohmann::json default_billing() {
  return {{"run_by_zavo", false},  {"active", false},  {"plan", nullptr}, {"used", 0},
          {"set_up_needed", true}, {"customer", false}};
}

const nlohmann::json& plans_on_offer() {
  // Built once on first use and never changed, so references and pointers into it stay valid
  // between calls. Each entry needs all four keys, since readers index them without checking, and
  // a whole-number price.
  static const nlohmann::json plans = nlohmann::json::array({
      {{"id", "starter"}, {"name", "Starter"}, {"price", 149}, {"minutes", 300}},
      {{"id", "growth"}, {"name", "Growth"}, {"price", 299}, {"minutes", 800}},
      {{"id", "team"}, {"name", "Team"}, {"price", 549}, {"minutes", 2000}},
  });
  return plans;
}

bool is_plan(std::string_view id) {
  for (const auto& plan : plans_on_offer()) {
    if (plan["id"] == id) {
      return true;
    }
  }
  return false;
}

std::string plan_name(std::string_view id) {
  for (const auto& plan : plans_on_offer()) {
    if (plan["id"] == id) {
      return plan["name"];
    }
  }
  return std::string(id);
}

// Missing keys in `billing` get the fallback given beside them, but it must be a JSON object or
// value() throws. A null or unknown plan matches no entry, leaving name null and minutes 0;
// "growth" gives "Growth" and 800.
nlohmann::json plan_reply(const nlohmann::json& billing, bool online) {
  nlohmann::json reply = {{"run_by_zavo", billing.value("run_by_zavo", false)},
                          {"active", billing.value("active", false)},
                          {"plan", billing.value("plan", nlohmann::json())},
                          {"name", nullptr},
                          {"used", billing.value("used", 0)},
                          {"minutes", 0},
                          {"set_up_needed", billing.value("set_up_needed", false)},
                          {"online", online},
                          {"manage", billing.value("customer", false)},
                          {"plans", plans_on_offer()}};
  for (const auto& plan : plans_on_offer()) {
    if (plan["id"] == reply["plan"]) {
      reply["name"] = plan["name"];
      reply["minutes"] = plan["minutes"];
    }
  }
  return reply;
}

// A business run by ZAVO gets the top limit whatever its plan. No plan, or an unknown one, keeps
// 20 questions and 10 AI answers; "starter" gives 50 and 25.
CoreLimits core_daily_limits(const nlohmann::json& billing) {
  const nlohmann::json plan = billing.value("plan", nlohmann::json());
  int questions = 20;
  if (billing.value("run_by_zavo", false) || plan == "team") {
    questions = 300;
  } else if (plan == "growth") {
    questions = 150;
  } else if (plan == "starter") {
    questions = 50;
  }
  return {questions, questions / 2};
}

}  // namespace zavo::areas::billing
