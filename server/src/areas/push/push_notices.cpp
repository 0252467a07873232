/*
 * Words the notices phones show and hands them to the background queue. A notice becomes one JSON
 * text, which is posted once for each subscription that wants its kind. The approvals path first
 * counts what waits now, then goes through the same sending step.
 */
#include "areas/push/push_notices.h"

#include <nlohmann/json.hpp>

#include "areas/approvals/approval_records.h"
#include "areas/push/subscription_records.h"
#include "store/clock.h"

namespace zavo::areas::push {
namespace {

std::string counted(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string payload_of(const Notice& notice) {
  return nlohmann::json{
      {"title", notice.title}, {"body", notice.body}, {"tag", notice.tag}, {"url", notice.url}}
      .dump();
}

Notice test_notice() {
  return {"Phone notifications are on", "This is how ZAVO ONE tells you when something needs you.",
          "test", "/"};
}

// Needs at least one count above zero, which tell_waiting_approvals checks, or the sentence has no
// subject. With 2 and 1 it reads "2 drafts and 1 request are"; with 0 and 1 the "and" is left out
// and the total of 1 picks "is".
Notice approvals_notice(int drafts, int requests) {
  std::string waiting;
  if (drafts > 0) {
    waiting = counted(drafts, "draft", "drafts");
  }
  if (requests > 0) {
    waiting += (waiting.empty() ? "" : " and ") + counted(requests, "request", "requests");
  }
  const bool one = drafts + requests == 1;
  return {"Something needs your OK", waiting + (one ? " is" : " are") + " waiting for your OK.",
          "approvals", "/#review"};
}

Notice callbacks_notice(int callers) {
  return {callers == 1 ? "A caller wants a call back"
                       : std::to_string(callers) + " callers want a call back",
          "Open Calls to see who.", "callbacks", "/#calls"};
}

void tell_phones(store::Connection& db, const PushDelivery& push, std::string_view organization_id,
                 PushKind kind, const Notice& notice) {
  if (!push.available()) {
    return;
  }
  const std::string payload = payload_of(notice);
  for (auto& subscription : subscriptions_for(db, organization_id, kind)) {
    push.queue->post(std::move(subscription), payload);
  }
}

void tell_waiting_approvals(store::Connection& db, const PushDelivery& push,
                            std::string_view organization_id) {
  // Checked here as well as in tell_phones, so that a server that can't send pushes doesn't count
  // approvals for nothing.
  if (!push.available()) {
    return;
  }
  const auto waiting = approvals::count_waiting(db, organization_id, store::iso_utc(store::now()));
  if (waiting.drafts + waiting.requests > 0) {
    tell_phones(db, push, organization_id, PushKind::approvals,
                approvals_notice(waiting.drafts, waiting.requests));
  }
}

}  // namespace zavo::areas::push
