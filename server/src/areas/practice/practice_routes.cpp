/*
 * Serves the route that plays one turn of a practice phone call. practice_turn validates the body
 * before it loads any facts, has PracticeCalls run plan_answer on the call's state, then passes
 * the draft through check_answer before replying. One PracticeCalls object serves every request to
 * the route, which lets a turn follow on from the one before.
 */
#include "areas/practice/practice_routes.h"

#include <memory>

#include "areas/practice/practice_calls.h"
#include "areas/practice/practice_engine.h"
#include "areas/practice/practice_facts.h"
#include "areas/products/quen_business.h"
#include "calendar/nz_time.h"
#include "http/json_body.h"

namespace zavo::areas::practice {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// 500 characters pass and 501 are refused. The refusal text repeats the number, so change both
// together.
constexpr std::size_t kMostSaid = 500;

// Monday is 0.
int nz_weekday(store::TimePoint now) {
  // c_encoding counts Sunday as 0, so Monday becomes (1 + 6) % 7 = 0 and Sunday (0 + 6) % 7 = 6.
  return static_cast<int>((std::chrono::weekday(calendar::nz_day(now)).c_encoding() + 6) % 7);
}

json facts_reply(const PracticeFacts& facts) {
  json reply = {{"assistant_name", facts.assistant_name},
                {"business_name", facts.business_name},
                {"source", facts.approved ? "approved" : "demo"}};
  if (!facts.approved) {
    reply["note"] = kExampleFactsNote;
  }
  return reply;
}

// One turn of the caller's practice call. It reads the business's facts and writes
// nothing: the router's write transaction commits no change, and the call itself stays in memory.
Reply practice_turn(Call& call, PracticeCalls& calls) {
  const auto said = call.body.find("said");
  if (said == call.body.end() || !said->is_string()) {
    return Reply::fail(422, "Type what the caller says, or nothing to start a new call.");
  }
  const auto& words = said->get_ref<const std::string&>();
  if (http::character_count(words) > kMostSaid) {
    return Reply::fail(422, "What the caller says can be at most 500 characters.");
  }
  const auto business = call.body.find("business");
  if (business != call.body.end() && !business->is_null()) {
    if (!business->is_string()) {
      return Reply::fail(422, "The business must be the receptionist's business id.");
    }
    // The id is only checked: the facts below are loaded for the caller's own organization,
    // whether or not an id was sent.
    if (auto refusal = products::refuse_unless_own_quen_business(
            call, business->get_ref<const std::string&>())) {
      return *refusal;
    }
  }

  const auto facts =
      load_practice_facts(call.db(), call.caller.organization_id, call.caller.organization_name);
  const int today = nz_weekday(store::now());
  // The lambda holds facts, words and today by reference, so it has to run before this function
  // returns.
  const auto planned = calls.take_turn(
      call.caller.user_id, call.caller.organization_id, PracticeCalls::Clock::now(),
      [&](const CallState& state) { return plan_answer(facts, state, words, today); });
  const auto checked = check_answer(planned.answer, facts);
  // Holding a draft changes the answer and the safety part only; noted and ended still come from
  // the plan.
  return Reply::ok({{"answer", checked.answer},
                    {"safety",
                     {{"verdict", checked.held ? "hold" : "allow"},
                      {"reason", checked.reason},
                      {"checked_by", kChecker}}},
                    {"noted", planned.noted},
                    {"ended", planned.ended},
                    {"facts", facts_reply(facts)}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices&) {
  // The handler's copy of the pointer keeps the calls alive after this function returns.
  auto calls = std::make_shared<PracticeCalls>();
  router.post("/v1/phone/practice", Access::operate,
              [calls](Call& call) { return practice_turn(call, *calls); });
}

}  // namespace zavo::areas::practice
