// Phone notifications over HTTP with the real server and a push service stand-in that checks every
// message's VAPID token and decrypts it as a browser would.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "demo/demo_people.h"
#include "store/base64url.h"
#include "support/push_stand_in.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// These ids are held as std::string so the tests can join them straight onto path pieces, as in
// "qb_" + kHarbourside.
const std::string kHarbourside(demo::kHarbourside);
const std::string kRimu(demo::kRimuPhysio);

// The server lets a loopback push address through only on the stand-in's port, and the office's
// own sweep stays away, so every message comes from what the test does.
class PushRoutes : public ::testing::Test {
 protected:
  void SetUp() override { start(static_cast<std::uint16_t>(push_service_.port())); }

  // Also serves as a restart: every call uses the same data folder, so whatever the previous
  // server stored there is what the next one opens. Tokens should be taken after the last call,
  // from the server that will be asked.
  void start(std::optional<std::uint16_t> loopback_port) {
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.settings.push.allow_loopback_port = loopback_port;
    // One hour is far longer than a test runs, so no sweep falls inside one.
    options.office_interval = std::chrono::hours(1);
    options.log = [](std::string_view) {};
    // The old server must be gone before the new one opens the same folder. With the assignment
    // alone, make_unique would build the second server first and both would be alive for a moment.
    server_.reset();
    server_ = std::make_unique<TestServer>(std::move(options));
  }

  TestServer& server() { return *server_; }
  // Every call is a new sign-in, at Harbourside unless another organization is given.
  std::string token(const char* user_id, const std::string& organization = kHarbourside) {
    return server_->dev_login(user_id, organization);
  }

  // Null `kinds` leaves the field out of the body altogether, while an empty array is sent as an
  // empty list. The server treats the two differently: left out means both kinds, empty means
  // none.
  static json body_for(const PushStandIn::Subscriber& subscriber, const json& kinds) {
    json body = {{"endpoint", subscriber.endpoint},
                 {"keys", {{"p256dh", subscriber.p256dh}, {"auth", subscriber.auth}}}};
    if (!kinds.is_null()) {
      body["kinds"] = kinds;
    }
    return body;
  }
  // A new subscription of the stand-in's, made by the person with `token` for `kinds`.
  PushStandIn::Subscriber subscribed(const std::string& token, const json& kinds) {
    const auto subscriber = push_service_.subscribe();
    const auto reply = server_->post("/v1/push/subscriptions", body_for(subscriber, kinds), token);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // A refused subscription therefore marks the test failed but still returns the subscriber.
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return subscriber;
  }
  // The reply comes back unchecked, since tests use this both where a message goes out and where
  // `sent` must be false.
  JsonReply test(const std::string& token, const std::string& endpoint) {
    return server_->post("/v1/push/test", {{"endpoint", endpoint}}, token);
  }
  // Only the push category, newest first: logged[0] is the latest change, and a test that wants
  // the order things happened in walks the list backwards.
  json events(const std::string& token) {
    return server_->get("/v1/audit-events?category=push", token).body["events"];
  }
  // `token` must belong to someone at Harbourside, whose business is in the path. An unknown name
  // fails the test without stopping it and returns an empty id.
  std::string campaign_id(const std::string& token, const std::string& name) {
    const auto reply =
        server_->get("/v1/products/quen/businesses/qb_" + kHarbourside + "/campaigns", token);
    for (const auto& campaign : reply.body["campaigns"]) {
      if (campaign["name"] == name) {
        return campaign["id"];
      }
    }
    ADD_FAILURE() << "no campaign " << name;
    return {};
  }
  // Asks the office for follow-up drafts and presses again, so the office writes them now;
  // returns the first answer, which names the calls.
  json write_drafts(const std::string& token) {
    // Both presses carry the same key, so the second is about the run the first one started and
    // doesn't begin another.
    const httplib::Headers key = {{"Idempotency-Key", "push-drafts"}};
    const auto started =
        server_->send("POST", "/v1/workflows/follow-up-drafts", "{}", token, "", key);
    EXPECT_EQ(started.status, 200) << started.body.dump();
    EXPECT_FALSE(started.body["steps"].empty());
    const auto written =
        server_->send("POST", "/v1/workflows/follow-up-drafts", "{}", token, "", key);
    // A missing "done" count reads as 0 and fails here, so a run that wrote nothing can't pass for
    // one that did.
    EXPECT_GT(written.body["step_counts"].value("done", 0), 0) << written.body.dump();
    return started.body;
  }
  // What the notice said, after checking it arrived signed and readable.
  static json notice(const PushStandIn::Message& message) {
    EXPECT_EQ(message.problem, "");
    // With exceptions turned off, text that isn't JSON gives a discarded value, which equals none
    // of the notices a test expects.
    return json::parse(message.plaintext, nullptr, false);
  }

  PushStandIn push_service_;
  TempFolder data_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(PushRoutes, BrowsersSubscribeWithTheServersOwnKeyKeptAcrossRestarts) {
  const std::string ana = token("usr_ana");
  const auto shown = server().get("/v1/push", ana);
  ASSERT_EQ(shown.status, 200);
  EXPECT_EQ(shown.body["available"], true);
  // A browser takes the key as an uncompressed P-256 point: the byte 04, then 32 bytes of x and 32
  // of y, which makes 65.
  const auto key = store::base64url_decode(shown.body["public_key"].get<std::string>());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 65u);
  EXPECT_EQ((*key)[0], '\x04');

  // A second server on the same folder must show the same key. A browser's subscription is tied to
  // the key it was made with, so a new key after a restart would cut off everyone already
  // subscribed.
  start(static_cast<std::uint16_t>(push_service_.port()));
  EXPECT_EQ(server().get("/v1/push", token("usr_ana")).body, shown.body);
}

TEST_F(PushRoutes, EveryRouteNeedsASignedInMember) {
  const struct {
    const char* method;
    const char* path;
  } routes[] = {{"GET", "/v1/push"},
                {"POST", "/v1/push/subscriptions"},
                {"POST", "/v1/push/unsubscribe"},
                {"POST", "/v1/push/test"}};
  for (const auto& route : routes) {
    // No token goes with the request, so 401 has to come whatever the route would make of the
    // empty body.
    EXPECT_EQ(server().send(route.method, route.path, "{}").status, 401) << route.path;
  }
}

TEST_F(PushRoutes, ATestArrivesSignedAndReadableAndTheKeysStayUnsaid) {
  const std::string ana = token("usr_ana");
  const auto subscriber = push_service_.subscribe();
  const auto reply = server().post("/v1/push/subscriptions",
                                   body_for(subscriber, {"approvals", "callbacks"}), ana);
  ASSERT_EQ(reply.status, 200);
  // The whole body is compared, so an endpoint or key echoed back in the reply would fail here.
  EXPECT_EQ(reply.body, json({{"subscribed", true}}));

  const auto sent = test(ana, subscriber.endpoint);
  ASSERT_EQ(sent.status, 200) << sent.body.dump();
  EXPECT_EQ(sent.body, json({{"sent", true}}));
  // No waiting is needed, unlike for notices sent in the background: the test route answers `sent`
  // only once it knows what the push service said.
  const auto messages = push_service_.messages_for(subscriber.endpoint);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(notice(messages[0]),
            json({{"title", "Phone notifications are on"},
                  {"body", "This is how ZAVO ONE tells you when something needs you."},
                  {"tag", "test"},
                  {"url", "/"}}));
  // The key that signed the message must be the one browsers are given to subscribe with, or a
  // real push service would refuse the message.
  EXPECT_EQ(messages[0].vapid_key, server().get("/v1/push", ana).body["public_key"]);
  // The fixture sets no contact of its own, so this is the default one.
  EXPECT_EQ(messages[0].claims["sub"], "mailto:help@zavo.one");

  const json logged = events(ana);
  // One event for the subscription and none for the test message.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["action"], "push.subscribed");
  EXPECT_EQ(logged[0]["sentence"], "Ana Fifita turned on phone notifications.");
  const std::string text = logged.dump();
  for (const auto& secret : {subscriber.endpoint, subscriber.p256dh, subscriber.auth}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << "the log keeps no endpoint or keys";
  }
}

TEST_F(PushRoutes, ASubscriptionThePushServiceNoLongerKnowsIsForgotten) {
  const std::string sam = token("usr_sam");
  // Both answers mean the subscription is gone for good, and each gets a fresh subscription so the
  // first round can't affect the second.
  for (const int status : {404, 410}) {
    const auto subscriber = subscribed(sam, {"approvals"});
    push_service_.answer_with(subscriber.endpoint, status);
    // Both tries answer the same, for different reasons: the first reaches the push service and is
    // turned down, the second finds no subscription left. Only the count of one message below
    // tells them apart.
    EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", false}})) << status;
    EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", false}})) << status;
    EXPECT_EQ(push_service_.messages_for(subscriber.endpoint).size(), 1u)
        << status << ": nothing more is sent once it is gone";
  }
}

TEST_F(PushRoutes, ANewWaitingApprovalTellsOnlyThoseWhoAskedAboutApprovals) {
  const std::string jordan = token("usr_jordan");
  // Subscribed before Sam: a wrong message to either would be sent before Sam's, by the one
  // background sender that sends in order, so once Sam's has arrived theirs never will.
  const auto ana = subscribed(token("usr_ana"), {"callbacks"});
  // Ana and Hannah each miss one condition: Ana is at Harbourside but asked about callbacks, and
  // Hannah asked about approvals but belongs to Rimu.
  const auto hannah = subscribed(token("usr_hannah", kRimu), {"approvals"});
  const auto sam = subscribed(token("usr_sam"), {"approvals"});

  const auto asked =
      server().post("/v1/products/quen/businesses/qb_" + kHarbourside + "/campaigns/" +
                        campaign_id(jordan, "Gas safety check reminders") + "/request-start",
                    nullptr, jordan);
  ASSERT_EQ(asked.status, 200) << asked.body.dump();

  // The notice is sent in the background after the request has been answered, so the test has to
  // wait for it.
  const auto messages = push_service_.wait_for(sam.endpoint, 1);
  ASSERT_EQ(messages.size(), 1u);
  const json told = notice(messages[0]);
  EXPECT_EQ(told["title"], "Something needs your OK");
  EXPECT_EQ(told["tag"], "approvals");
  EXPECT_EQ(told["url"], "/#review");
  EXPECT_TRUE(told["body"].get<std::string>().ends_with("waiting for your OK.")) << told;
  // The campaign's name stays out of every field of the notice, not just its body.
  EXPECT_EQ(told.dump().find("Gas safety"), std::string::npos);
  EXPECT_TRUE(push_service_.messages_for(ana.endpoint).empty());
  EXPECT_TRUE(push_service_.messages_for(hannah.endpoint).empty());
}

TEST_F(PushRoutes, DraftsTheOfficeWritesAreToldWithoutTheCallersNames) {
  const std::string jordan = token("usr_jordan");
  const auto sam = subscribed(token("usr_sam"), {"approvals"});
  // The first answer is kept because its steps hold the names to look for in the message.
  const json started = write_drafts(jordan);

  const auto messages = push_service_.wait_for(sam.endpoint, 1);
  ASSERT_EQ(messages.size(), 1u);
  const json told = notice(messages[0]);
  EXPECT_EQ(told["title"], "Something needs your OK");
  for (const auto& step : started["steps"]) {
    // A call may have no name, and reading null as a string would throw.
    const json name = step["call"]["contact_name"];
    if (name.is_string()) {
      // Searching the raw text covers title, body, tag and url at once.
      EXPECT_EQ(messages[0].plaintext.find(name.get<std::string>()), std::string::npos) << name;
    }
  }
}

TEST_F(PushRoutes, ImportedCallersAskingForACallBackAreToldWithoutTheirNames) {
  const std::string jordan = token("usr_jordan");
  const auto sam = subscribed(token("usr_sam"), {"approvals"});
  const auto ana = subscribed(token("usr_ana"), {"callbacks"});
  // Read afresh on each use, so the same lambda gives the list before and after an import.
  const auto callbacks = [&] {
    return server().get("/v1/quen/calls?outcome=callback", jordan).body["calls"];
  };
  // Each import brings a few of the demo's calls at random; one of them asks for a call back.
  const std::size_t before = callbacks().size();
  json asked_now = json::array();
  // Stopping at the first import that brings a call back keeps all of `asked_now` from one import,
  // which the count in the title relies on. The limit of 20 turns bad luck into a failed assertion
  // instead of an endless loop.
  for (int import = 0; import < 20 && asked_now.empty(); ++import) {
    ASSERT_EQ(server().post("/v1/quen/sync", json::object(), jordan).status, 200);
    const json after = callbacks();
    // New calls stand at the front of the list. With 3 call backs before and 5 after, i takes 0
    // and 1 and picks the two newest. Adding to i, rather than subtracting the unsigned sizes,
    // avoids a wrap to a huge number if the list ever got shorter.
    for (std::size_t i = 0; i + before < after.size(); ++i) {
      asked_now.push_back(after[i]);
    }
  }
  ASSERT_FALSE(asked_now.empty()) << "no import brought a call back";

  const auto messages = push_service_.wait_for(ana.endpoint, 1);
  ASSERT_EQ(messages.size(), 1u) << "imports without a call back tell no one";
  const json told = notice(messages[0]);
  // One call back has its own wording; two give "2 callers want a call back".
  EXPECT_EQ(told["title"], asked_now.size() == 1
                               ? "A caller wants a call back"
                               : std::to_string(asked_now.size()) + " callers want a call back");
  EXPECT_EQ(told["body"], "Open Calls to see who.");
  EXPECT_EQ(told["url"], "/#calls");
  for (const auto& call : asked_now) {
    if (call["contact_name"].is_string()) {
      EXPECT_EQ(messages[0].plaintext.find(call["contact_name"].get<std::string>()),
                std::string::npos);
    }
  }
  // Sam subscribed before Ana, so a wrong message to Sam would have gone out ahead of the one that
  // has already arrived.
  EXPECT_TRUE(push_service_.messages_for(sam.endpoint).empty());
}

TEST_F(PushRoutes, AGonePushServiceInTheBackgroundForgetsTheSubscription) {
  const std::string jordan = token("usr_jordan");
  const std::string sam = token("usr_sam");
  const auto gone = subscribed(sam, {"approvals"});
  push_service_.answer_with(gone.endpoint, 410);
  const auto kept = subscribed(sam, {"approvals"});

  // Two approvals in turn. The gone subscription hears the first and is forgotten before the kept
  // one hears it, by the one sender that works in order; so it never hears the second.
  ASSERT_EQ(server()
                .post("/v1/products/quen/businesses/qb_" + kHarbourside + "/campaigns/" +
                          campaign_id(jordan, "Gas safety check reminders") + "/request-start",
                      nullptr, jordan)
                .status,
            200);
  ASSERT_EQ(push_service_.wait_for(kept.endpoint, 1).size(), 1u);
  // The second approval comes from the drafts, because asking again to start the same campaign
  // would be refused while the first request waits.
  write_drafts(jordan);
  ASSERT_EQ(push_service_.wait_for(kept.endpoint, 2).size(), 2u);
  EXPECT_EQ(push_service_.messages_for(gone.endpoint).size(), 1u);
  // A direct test finds no subscription either, so it was really removed and not just skipped by
  // the background sender.
  EXPECT_EQ(test(sam, gone.endpoint).body, json({{"sent", false}}));
}

TEST_F(PushRoutes, ASubscriptionIsStoredOncePerBrowserAndItsKindsCanChange) {
  const std::string sam = token("usr_sam");
  const auto subscriber = push_service_.subscribe();
  // Five posts for one endpoint leave four events. The first subscribes; the repeated "approvals"
  // comes to the same set and records nothing; callbacks alone and the empty list are each a
  // change; the last leaves `kinds` out, which turns on both.
  for (const json& kinds : {json{"approvals"}, json{"approvals", "approvals"}, json{"callbacks"},
                            json::array(), json()}) {
    const auto reply = server().post("/v1/push/subscriptions", body_for(subscriber, kinds), sam);
    EXPECT_EQ(reply.status, 200) << kinds << reply.body.dump();
  }
  const json logged = events(sam);
  std::vector<std::pair<std::string, json>> seen;
  // The log is newest first, so it is walked backwards to match the order of the posts.
  for (auto event = logged.rbegin(); event != logged.rend(); ++event) {
    seen.emplace_back((*event)["action"], (*event)["metadata"]["kinds"]);
  }
  const std::vector<std::pair<std::string, json>> expected = {
      {"push.subscribed", {"approvals"}},
      {"push.changed", {"callbacks"}},
      {"push.changed", json::array()},
      {"push.changed", {"approvals", "callbacks"}},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(logged[0]["sentence"], "Sam Patel changed which phone notifications they get.");

  EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", true}}));
  EXPECT_EQ(push_service_.messages_for(subscriber.endpoint).size(), 1u) << "one row, one message";
}

TEST_F(PushRoutes, OnlyTheOwnerTestsOrTurnsOffASubscription) {
  const std::string sam = token("usr_sam");
  const std::string ana = token("usr_ana");
  // Ana shares Sam's organization and Mere is signed in to another, so both kinds of stranger are
  // tried.
  const std::string mere_at_rimu = token("usr_mere", kRimu);
  const auto subscriber = subscribed(sam, {"approvals"});

  for (const auto& other : {ana, mere_at_rimu}) {
    EXPECT_EQ(test(other, subscriber.endpoint).body, json({{"sent", false}}));
    // The answer is 200 with `unsubscribed` true even though nothing was removed, so it can't show
    // that the subscription stayed. Sam's own test after the loop, which still sends, is what
    // shows it.
    const auto off =
        server().post("/v1/push/unsubscribe", {{"endpoint", subscriber.endpoint}}, other);
    EXPECT_EQ(off.status, 200);
    EXPECT_EQ(off.body, json({{"unsubscribed", true}}));
  }
  EXPECT_TRUE(push_service_.messages_for(subscriber.endpoint).empty());
  EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", true}}));

  EXPECT_EQ(server().post("/v1/push/unsubscribe", {{"endpoint", subscriber.endpoint}}, sam).status,
            200);
  EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", false}}));
  const json logged = events(sam);
  // Sam's subscribing and unsubscribing.
  ASSERT_EQ(logged.size(), 2u) << "no one else's attempt is an event";
  EXPECT_EQ(logged[0]["action"], "push.unsubscribed");
  EXPECT_EQ(logged[0]["sentence"], "Sam Patel turned off phone notifications.");
}

TEST_F(PushRoutes, ASubscriptionThatCantBeSentToIsRefusedWithASentence) {
  const std::string sam = token("usr_sam");
  const auto good = push_service_.subscribe();
  const auto point = store::base64url_decode(good.p256dh).value();
  std::string off_curve = point;
  // Flipping the lowest bit of the last byte moves y by one. Only two values of y fit a given x,
  // so the point is off the curve although its length and first byte still look right.
  off_curve.back() = static_cast<char>(off_curve.back() ^ 1);
  // The 33-byte form, a prefix byte and then x from bytes 1 to 32. It names a real point on the
  // curve, so it is refused for its form alone.
  const std::string compressed = std::string(1, '\x03') + point.substr(1, 32);
  const std::string not_p256 = "The subscription's p256dh key isn't a P-256 public key.";
  const std::string bad_auth = "The subscription's auth secret must be 16 bytes in base64url.";
  // Changes one field of an otherwise good body, so a refusal can only be about that field.
  // "keys.auth" loses its first five characters and sets "auth" inside `keys`. A nullptr value
  // sends JSON null; it doesn't remove the field.
  const auto with = [&](const char* field, json value) {
    json body = body_for(good, {"approvals"});
    if (std::string(field).starts_with("keys.")) {
      body["keys"][std::string(field).substr(5)] = std::move(value);
    } else {
      body[field] = std::move(value);
    }
    return body;
  };
  // An empty message means only the status is checked. The long endpoint has 25 characters before
  // its 1100 letters, and "fifteen bytes!!" is one byte short of the 16 an auth secret needs.
  const struct {
    const char* what;
    json body;
    std::string message;
  } cases[] = {
      {"no endpoint", with("endpoint", nullptr),
       "The subscription needs its push address (endpoint)."},
      {"a number for an endpoint", with("endpoint", 7), ""},
      {"plain http", with("endpoint", "http://push.example.net/x"),
       "The push address must be an https address."},
      {"a private address", with("endpoint", "https://10.0.0.8/push/x"),
       "That push address points inside a private network, so ZAVO ONE won't send to it."},
      {"this machine", with("endpoint", "https://[::1]/push/x"),
       "That push address points inside a private network, so ZAVO ONE won't send to it."},
      {"a long endpoint", with("endpoint", "https://push.example.net/" + std::string(1100, 'a')),
       "That push address is too long."},
      {"no keys", with("keys", nullptr), "The subscription needs its keys, p256dh and auth."},
      {"a point off the curve", with("keys.p256dh", store::base64url_encode(off_curve)), not_p256},
      {"a compressed point", with("keys.p256dh", store::base64url_encode(compressed)), not_p256},
      {"not base64url", with("keys.p256dh", "BCVx sr7N+/"), not_p256},
      {"a number for p256dh", with("keys.p256dh", 4), not_p256},
      {"a short auth secret", with("keys.auth", store::base64url_encode("fifteen bytes!!")),
       bad_auth},
      {"no auth secret", with("keys.auth", nullptr), bad_auth},
      {"an unknown kind", with("kinds", {"approvals", "everything"}),
       "Phone notifications come only for approvals and callbacks."},
      {"kinds as text", with("kinds", "approvals"),
       "Kinds must be a list, such as [\"approvals\", \"callbacks\"]."},
  };
  for (const auto& each : cases) {
    const auto reply = server().post("/v1/push/subscriptions", each.body, sam);
    EXPECT_EQ(reply.status, 400) << each.what;
    if (!each.message.empty()) {
      EXPECT_EQ(reply.body["message"], each.message) << each.what;
    }
  }
  EXPECT_TRUE(events(sam).empty()) << "nothing was stored";
}

// Without the test setting the stand-in's own address is refused like any address inside; a name
// that leads inside passes when subscribing and is refused by the address guard when sending.
TEST_F(PushRoutes, AddressesInsideAreRefusedWithoutTheTestSetting) {
  start(std::nullopt);
  const std::string sam = token("usr_sam");
  const auto subscriber = push_service_.subscribe();
  const std::string port = std::to_string(push_service_.port());
  auto body = body_for(subscriber, {"approvals"});
  for (const auto& [endpoint, message] : std::vector<std::pair<std::string, std::string>>{
           {subscriber.endpoint, "The push address must be an https address."},
           {"https://127.0.0.1:" + port + "/push/x",
            "That push address points inside a private network, so ZAVO ONE won't send to it."}}) {
    body["endpoint"] = endpoint;
    const auto reply = server().post("/v1/push/subscriptions", body, sam);
    EXPECT_EQ(reply.status, 400) << endpoint;
    EXPECT_EQ(reply.body["message"], message) << endpoint;
  }
  // Subscribing judges the address as written and doesn't look up where a name leads, so this one
  // is stored. The test below then has a subscription to try, and gets `sent` false.
  body["endpoint"] = "https://localhost:" + port + "/push/x";
  ASSERT_EQ(server().post("/v1/push/subscriptions", body, sam).status, 200);
  EXPECT_EQ(test(sam, body["endpoint"]).body, json({{"sent", false}}));
  EXPECT_TRUE(push_service_.messages_for(subscriber.endpoint).empty());
}

TEST_F(PushRoutes, WithoutAPushKeyItSaysSoAndSendsNothing) {
  // The server has to be stopped first: the next one must meet the spoiled file as it starts.
  server_.reset();
  // Opening the stream empties the key file already there, and the unnamed stream closes at the
  // end of the statement, so the text is on disk before start() runs.
  std::ofstream(data_.path() / "push.key") << "not a sealed key\n";
  start(static_cast<std::uint16_t>(push_service_.port()));
  // Signing in still works, so a bad push key takes away notifications and not the whole server.
  const std::string sam = token("usr_sam");
  EXPECT_EQ(server().get("/v1/push", sam).body, json({{"available", false}, {"public_key", ""}}));
  const auto subscriber = push_service_.subscribe();
  const auto refused = server().post("/v1/push/subscriptions", body_for(subscriber, nullptr), sam);
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.body["message"], "Phone notifications aren't available on this server.");
  EXPECT_EQ(test(sam, subscriber.endpoint).body, json({{"sent", false}}));
}

TEST(PushContact, IsAMailtoOrHttpsAddressGivenOnTheCommandLine) {
  // The cases set the rule: a mailto needs something on each side of the @, https needs something
  // after the slashes, and a space or line break anywhere is refused.
  const struct {
    const char* value;
    bool taken;
  } cases[] = {
      {"mailto:ops@zavo.one", true},
      {"https://zavo.one/contact", true},
      {"ops@zavo.one", false},
      {"mailto:", false},
      {"mailto:@zavo.one", false},
      {"mailto:ops@", false},
      {"http://zavo.one/contact", false},
      {"https://", false},
      {"mailto:ops@zavo.one\r\nX-Other: 1", false},
      {"mailto:a b@zavo.one", false},
  };
  for (const auto& each : cases) {
    const std::vector<std::string_view> arguments = {"--push-contact", each.value};
    const auto parsed = app::parse_command_line(arguments);
    // ASSERT, because std::get below would throw on the wrong alternative.
    ASSERT_EQ(std::holds_alternative<app::CommandLine>(parsed), each.taken) << each.value;
    if (each.taken) {
      EXPECT_EQ(std::get<app::CommandLine>(parsed).push_contact, each.value);
    } else {
      EXPECT_EQ(std::get<app::CommandLineProblem>(parsed).message,
                "The option --push-contact needs a mailto: or https address, such as "
                "mailto:help@zavo.one.");
    }
  }
  // Leaving the option out is no problem and gives an empty contact.
  EXPECT_EQ(std::get<app::CommandLine>(app::parse_command_line({})).push_contact, "");
  EXPECT_NE(app::usage_text().find("--push-contact ADDRESS"), std::string::npos);
}

}  // namespace
}  // namespace zavo::testing
