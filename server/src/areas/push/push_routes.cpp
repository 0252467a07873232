/*
 * Serves the push endpoints: whether push is available, subscribing, unsubscribing and sending a
 * test. Subscribing and unsubscribing validate the body, change the caller's own row and write an
 * audit event only if something changed. The test runs in stages: it looks the subscription up in
 * a read, sends with no transaction open, and opens a write only if the push service reports the
 * endpoint gone. A counter shared by all test requests limits how many send at once.
 */
#include "areas/push/push_routes.h"

#include <atomic>

#include "areas/audit/audit_log.h"
#include "areas/push/push_notices.h"
#include "areas/push/subscription_form.h"
#include "areas/push/subscription_records.h"

namespace zavo::areas::push {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using http::StagedCall;
using nlohmann::json;

// A test waits on the push service while it holds one of the server's workers; only this many
// wait at once, so a slow push service can't tie up the workers every other request needs.
constexpr int kTestsAtOnce = 2;

// The sender may be null when push isn't available, so its key is asked for only behind that
// check; otherwise the reply carries an empty key.
Reply show_push(const PushDelivery& push) {
  return Reply::ok({{"available", push.available()},
                    {"public_key", push.available() ? push.sender->public_key() : ""}});
}

Reply subscribe(Call& call, const PushDelivery& push) {
  if (!push.available()) {
    return Reply::fail(503, "Phone notifications aren't available on this server.");
  }
  auto read = read_subscription_form(call.body, call.app.settings.push);
  if (auto* refusal = std::get_if<Reply>(&read)) {
    return *refusal;
  }
  const auto& form = std::get<SubscriptionForm>(read);
  // Saved::unchanged gets no event, so a browser that sends the same subscription again doesn't
  // fill the audit log.
  const Saved saved = save_subscription(call.db(), call.caller.user_id, call.caller.organization_id,
                                        form.subscription, form.kinds, store::now());
  const json metadata = {{"kinds", kinds_json(form.kinds)}};
  if (saved == Saved::added) {
    record_event(call, "push.subscribed",
                 call.caller.display_name + " turned on phone notifications.", metadata);
  } else if (saved == Saved::kinds_changed) {
    record_event(call, "push.changed",
                 call.caller.display_name + " changed which phone notifications they get.",
                 metadata);
  }
  return Reply::ok({{"subscribed", true}});
}

// Doesn't ask whether push is available, so people can turn notifications off even on a server
// that can't send. An endpoint with no row still gets a success reply, just without an event.
Reply unsubscribe(Call& call) {
  auto endpoint = read_endpoint_field(call.body);
  if (auto* refusal = std::get_if<Reply>(&endpoint)) {
    return *refusal;
  }
  if (remove_subscription(call.db(), call.caller.user_id, call.caller.organization_id,
                          std::get<std::string>(endpoint))) {
    record_event(call, "push.unsubscribed",
                 call.caller.display_name + " turned off phone notifications.");
  }
  return Reply::ok({{"unsubscribed", true}});
}

Reply not_sent() {
  return Reply::ok({{"sent", false}});
}

// One of the kTestsAtOnce places, held while a test waits on its push service.
class TestPlace {
 public:
  // fetch_add returns the count before this one: with a limit of 2, earlier counts of 0 and 1 get
  // a place, while 2 is refused and takes its own add back at once.
  explicit TestPlace(std::atomic<int>& testing)
      : testing_(testing), held_(testing.fetch_add(1) < kTestsAtOnce) {
    if (!held_) {
      testing_.fetch_sub(1);
    }
  }
  // A copy would give the same place back twice.
  TestPlace(const TestPlace&) = delete;
  TestPlace& operator=(const TestPlace&) = delete;
  ~TestPlace() {
    if (held_) {
      testing_.fetch_sub(1);
    }
  }
  bool held() const { return held_; }

 private:
  std::atomic<int>& testing_;
  bool held_;
};

// The caller's own subscription with the body's endpoint, found in a transaction of its own: the
// test itself holds none while the push service answers.
std::variant<webpush::Subscription, Reply> own_subscription(StagedCall& staged) {
  // The staged route is registered without an access level, so the member check happens here,
  // before the body is read.
  return staged.read([](Call& call) -> std::variant<webpush::Subscription, Reply> {
    if (auto refusal = http::identify_caller(call, Access::member)) {
      return *refusal;
    }
    auto endpoint = read_endpoint_field(call.body);
    if (auto* refusal = std::get_if<Reply>(&endpoint)) {
      return *refusal;
    }
    auto found = find_subscription(call.db(), call.caller.user_id, call.caller.organization_id,
                                   std::get<std::string>(endpoint));
    if (!found) {
      return not_sent();
    }
    return std::move(*found);
  });
}

Reply send_test(StagedCall& staged, const PushDelivery& push, std::atomic<int>& testing) {
  auto found = own_subscription(staged);
  if (auto* reply = std::get_if<Reply>(&found)) {
    return *reply;
  }
  if (!push.available()) {
    return not_sent();
  }
  const auto& subscription = std::get<webpush::Subscription>(found);
  // Declared outside the block so the place is freed as soon as the send returns, before the write
  // below.
  webpush::Delivery delivery;
  {
    const TestPlace place(testing);
    if (!place.held()) {
      return Reply::fail(503, "Too many tests are being sent just now. Try again in a minute.");
    }
    delivery = push.sender->send(subscription, payload_of(test_notice()));
  }
  if (delivery.outcome == webpush::Delivery::Outcome::gone) {
    return staged.write([&](Call& call) {
      forget_endpoint(call.db(), subscription.endpoint);
      return not_sent();
    });
  }
  return Reply::ok({{"sent", delivery.outcome == webpush::Delivery::Outcome::delivered}});
}

}  // namespace

void register_routes(http::Router& router, const AreaServices& services) {
  const PushDelivery push = services.push;
  // The handler shares ownership of the counter, which has to outlive this function and be the
  // same one for each test request.
  const auto testing = std::make_shared<std::atomic<int>>(0);
  router.get("/v1/push", Access::member, [push](Call&) { return show_push(push); });
  router.post("/v1/push/subscriptions", Access::member,
              [push](Call& call) { return subscribe(call, push); });
  router.post("/v1/push/unsubscribe", Access::member, unsubscribe);
  router.post_staged("/v1/push/test", [push, testing](StagedCall& staged) {
    return send_test(staged, push, *testing);
  });
}

}  // namespace zavo::areas::push
