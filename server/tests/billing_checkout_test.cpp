/*
 * Drives the billing routes of a running test server over HTTP, from opening a checkout through
 * the pay page and the signed webhook to the way back to the console, then checks the plan and the
 * audit log. The fixture's helpers chain: a checkout reply gives a URL, its path is fetched or
 * posted to as a browser would, and the plan is read back through the API. Tests that need other
 * payment settings start their own server, since the settings are handed over at construction. The
 * return-address and event-signature tables call their functions directly, without a server.
 */
#include <fstream>
#include <sstream>

#include "areas/billing/event_signature.h"
#include "areas/billing/return_page.h"
#include "http/percent_encode.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using areas::billing::check_signature;
using areas::billing::signature_header;
using areas::billing::SignatureCheck;
using nlohmann::json;

// Sent as the Origin of a checkout unless a test names another. It has to be one of the default
// console origins, or the redirects expected below would lead to the server's own return page
// instead.
constexpr const char* kConsole = "http://localhost:5173";
// Written with spaces, as a person would type it; the same sixteen digits without spaces pay as
// well.
constexpr const char* kTestCard = "4242 4242 4242 4242";

// Binary mode keeps the bytes as they are on disk, which matters when a database file is searched
// for a key. A file that can't be opened reads as an empty string, not as an error.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Drops the newlines at the end, so "abc\n\n" gives "abc"; a newline left on would become part of
// the key and spoil each signature or header made with it. The empty check comes first because
// back() needs at least one character.
std::string key_in(const std::filesystem::path& file) {
  std::string key = file_text(file);
  while (!key.empty() && key.back() == '\n') {
    key.pop_back();
  }
  return key;
}

// Rimu Physio is set up and has no plan yet; Hannah is its admin.
class BillingCheckout : public DemoServerTest {
 protected:
  std::string own() { return "http://127.0.0.1:" + std::to_string(server().port()); }
  std::string hannah() { return token("usr_hannah", demo::kRimuPhysio); }

  // An empty origin leaves the Origin header out altogether, which is not the same request as one
  // with an empty header.
  JsonReply checkout(const std::string& who, const std::string& plan, const std::string& origin) {
    httplib::Headers headers;
    if (!origin.empty()) {
      headers.emplace("Origin", origin);
    }
    return server().send("POST", "/v1/billing/checkout", json{{"plan", plan}}.dump(), who, "",
                         headers);
  }
  // The pay page's path of a new checkout.
  std::string open_checkout(const std::string& plan = "growth",
                            const std::string& origin = kConsole) {
    // This helper returns a value, and GoogleTest's ASSERT macros only work in functions returning
    // void, so failures are recorded with EXPECT and the code goes on. The lines below therefore
    // have to cope with a reply that has no url.
    const auto reply = checkout(hannah(), plan, origin);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    const std::string url = reply.body.value("url", "");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(url.rfind(own() + "/pay/cs_test_", 0), 0u) << url;
    return url.substr(std::min(own().size(), url.size()));
  }

  // Redirects are left unfollowed so that tests can read the 303 and its Location; following one
  // would send a request to a console that isn't running. Each call makes a new client without a
  // token, so the pay page is reached by its path alone.
  httplib::Client browser() {
    httplib::Client client("127.0.0.1", server().port());
    client.set_follow_location(false);
    return client;
  }
  // The form has to be encoded already. The result is empty when no response came back, so it must
  // be tested before it is dereferenced.
  httplib::Result submit(const std::string& path, const std::string& form) {
    return browser().Post(path, form, "application/x-www-form-urlencoded");
  }
  // The card is encoded because its spaces, and whatever else a test puts in it, have to survive
  // the form body as one field.
  httplib::Result pay(const std::string& path, const std::string& card) {
    return submit(path, "action=pay&card=" + http::percent_encode(card));
  }

  json plan_now() { return server().get("/v1/billing", hannah()).body; }
  // The query narrows the log to product events; the exact match on the action is made here.
  // Sentences keep the order in which the log lists them.
  std::vector<std::string> sentences(const std::string& action) {
    std::vector<std::string> found;
    const auto log = server().get("/v1/audit-events?category=product", hannah());
    for (const auto& event : log.body["events"]) {
      if (event["action"] == action) {
        found.push_back(event["sentence"]);
      }
    }
    return found;
  }
  // Cast to int so that counts compare with plain literals without mixing signed and unsigned.
  int audited(const std::string& action) { return static_cast<int>(sentences(action).size()); }

  // Both keys are read from the server's data folder, so tests sign and authorize with the values
  // the running server holds.
  std::string webhook_secret() { return key_in(data_.path() / "payment-webhook.key"); }
  std::string secret_key() { return key_in(data_.path() / "payment-stand-in.key"); }

  // No user token is sent: the signature is all that vouches for an event. The payload goes out as
  // the exact text that was signed, because dumping the JSON again could change its bytes. An
  // empty signature means no header at all.
  JsonReply send_event(const std::string& payload, const std::string& signature) {
    httplib::Headers headers;
    if (!signature.empty()) {
      headers.emplace("Stripe-Signature", signature);
    }
    return server().send("POST", "/v1/billing/webhook", payload, "", "", headers);
  }
};

// The arguments are the parts the webhook tests vary: the id by which a repeat is recognised, the
// plan in the metadata, and the business in client_reference_id.
json completed(const std::string& event_id, const std::string& plan,
               const std::string& organization = std::string(demo::kRimuPhysio)) {
  return {{"id", event_id},
          {"object", "event"},
          {"type", "checkout.session.completed"},
          {"data",
           {{"object",
             {{"id", "cs_test_x"},
              {"client_reference_id", organization},
              {"customer", "cus_rimu"},
              {"metadata", {{"plan", plan}}}}}}}};
}

TEST_F(BillingCheckout, PayingWithTheTestCardSwitchesThePlanOnAndSendsTheConsoleBack) {
  const auto before = plan_now();
  // The starting state is asserted, since the checks after payment prove a change only if the plan
  // was off and no customer existed before.
  ASSERT_EQ(before["active"], false);
  ASSERT_EQ(before["online"], true);
  ASSERT_EQ(before["manage"], false);
  EXPECT_EQ(server().post("/v1/billing/portal", {}, hannah()).status, 409) << "no customer yet";

  const std::string path = open_checkout("growth");
  const auto page = browser().Get(path);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  for (const char* shown :
       {"Growth", "$299", "NZD", "Use the test card 4242 4242 4242 4242", ">Pay<", ">Cancel<"}) {
    EXPECT_NE(page->body.find(shown), std::string::npos) << shown;
  }
  // The page has to work as a plain form, without any script.
  EXPECT_EQ(page->body.find("<script"), std::string::npos);

  const auto paid = pay(path, kTestCard);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->status, 303);
  // The query comes before the fragment: "?billing=done" gives the outcome and "#plan" the place
  // in the console.
  EXPECT_EQ(paid->get_header_value("Location"), std::string(kConsole) + "/?billing=done#plan");

  // Read straight after the redirect with no waiting, so the plan has to be on before the browser
  // is sent back.
  const auto after = plan_now();
  EXPECT_EQ(after["active"], true);
  EXPECT_EQ(after["plan"], "growth");
  EXPECT_EQ(after["name"], "Growth");
  EXPECT_EQ(after["minutes"], 800);
  EXPECT_EQ(after["used"], 0);
  EXPECT_EQ(after["manage"], true);
  EXPECT_EQ(audited("product.plan_activated"), 1);
  // Comparing the whole list checks the wording and also that the checkout was logged exactly
  // once.
  EXPECT_EQ(sentences("product.checkout.opened"),
            std::vector<std::string>{"Hannah Reid opened the checkout for the Growth plan. Nothing "
                                     "is charged until payment is finished."});
  EXPECT_EQ(checkout(hannah(), "team", kConsole).status, 409) << "already on a plan";

  // The billing portal is the stand-in's page, with a way back to the console.
  const auto portal =
      server().send("POST", "/v1/billing/portal", "", hannah(), "", {{"Origin", kConsole}});
  ASSERT_EQ(portal.status, 200) << portal.body.dump();
  const std::string portal_url = portal.body["url"];
  // Asserted rather than expected, because the next line cuts this prefix off by length.
  ASSERT_EQ(portal_url.rfind(own() + "/pay/portal/", 0), 0u) << portal_url;
  const auto portal_page = browser().Get(portal_url.substr(own().size()));
  ASSERT_TRUE(portal_page);
  EXPECT_NE(portal_page->body.find("Billing is managed by the payment service. Nothing to change "
                                   "here in the local stand-in."),
            std::string::npos);
  EXPECT_NE(portal_page->body.find("href=\"" + std::string(kConsole) + "/#plan\""),
            std::string::npos);
}

TEST_F(BillingCheckout, ASessionIsUsedOnce) {
  const std::string path = open_checkout();
  ASSERT_EQ(pay(path, kTestCard)->status, 303);

  // A used session answers like one that never existed, whether it is viewed, paid or cancelled,
  // and the second payment adds no activation.
  EXPECT_EQ(browser().Get(path)->status, 404);
  EXPECT_EQ(pay(path, kTestCard)->status, 404);
  EXPECT_EQ(submit(path, "action=cancel")->status, 404);
  EXPECT_EQ(audited("product.plan_activated"), 1);
  EXPECT_EQ(browser().Get("/pay/cs_test_nothing")->status, 404);
}

TEST_F(BillingCheckout, TheDesktopShellIsSentToThisServersReturnPage) {
  // This origin isn't one of the console's web origins, so the redirect goes to a page on this
  // server. The plan is switched on all the same.
  const std::string path = open_checkout("starter", "appshell://localhost");
  const auto paid = pay(path, kTestCard);
  ASSERT_EQ(paid->status, 303);
  const std::string location = paid->get_header_value("Location");
  EXPECT_EQ(location, own() + "/billing/return?billing=done");
  EXPECT_EQ(plan_now()["plan"], "starter");

  struct Case {
    const char* query;
    const char* sentence;
  };
  // The last query decodes to "<script>". A value that is neither done nor cancelled gets the
  // neutral sentence, and its text must not turn up in the page as markup.
  const Case cases[] = {
      {"?billing=done", "Payment done. Go back to ZAVO ONE and press Check my plan."},
      {"?billing=cancelled", "Checkout was cancelled. Nothing was charged."},
      {"?billing=%3Cscript%3E", "Go back to ZAVO ONE and press Check my plan."},
  };
  for (const auto& c : cases) {
    const auto page = browser().Get(std::string("/billing/return") + c.query);
    ASSERT_TRUE(page) << c.query;
    EXPECT_EQ(page->status, 200) << c.query;
    EXPECT_NE(page->body.find(c.sentence), std::string::npos) << c.query;
    EXPECT_EQ(page->body.find("<script"), std::string::npos) << c.query;
    // Only the start is compared, so a charset may follow.
    EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u) << c.query;
  }
}

TEST(BillingReturnAddresses, OnlyTheConsolesWebOriginsAreSentBackToDirectly) {
  const std::string own = "http://127.0.0.1:8000";
  const std::string page = own + "/billing/return";
  struct Case {
    // Empty stands for a request without an Origin header, which differs from the text "null" that
    // browsers send for an opaque origin.
    std::optional<std::string_view> origin;
    std::string done;
    std::string cancelled;
  };
  // Scheme, host and port all have to match a listed origin. Port 5173 on localhost goes straight
  // back, while port 3000 on the same host gets the server's return page, as does a host that
  // merely begins with "localhost".
  const Case cases[] = {
      {"http://localhost:5173", "http://localhost:5173/?billing=done#plan",
       "http://localhost:5173/?billing=cancelled#plan"},
      {"http://127.0.0.1:4173", "http://127.0.0.1:4173/?billing=done#plan",
       "http://127.0.0.1:4173/?billing=cancelled#plan"},
      // Other pages on this machine are not the console, this server's own included.
      {"http://127.0.0.1:8000", page + "?billing=done", page + "?billing=cancelled"},
      {"http://localhost:3000", page + "?billing=done", page + "?billing=cancelled"},
      {"http://[::1]:4173", page + "?billing=done", page + "?billing=cancelled"},
      {"appshell://localhost", page + "?billing=done", page + "?billing=cancelled"},
      {"https://appshell.localhost", page + "?billing=done", page + "?billing=cancelled"},
      {"https://evil.example", page + "?billing=done", page + "?billing=cancelled"},
      {"http://localhost.evil.example", page + "?billing=done", page + "?billing=cancelled"},
      {"null", page + "?billing=done", page + "?billing=cancelled"},
      {std::nullopt, page + "?billing=done", page + "?billing=cancelled"},
  };
  for (const auto& c : cases) {
    const auto addresses =
        areas::billing::return_addresses(settings::ServerSettings{}.console_origins, c.origin, own);
    const std::string name(c.origin.value_or("(none)"));
    EXPECT_EQ(addresses.done, c.done) << name;
    EXPECT_EQ(addresses.cancelled, c.cancelled) << name;
  }
}

TEST_F(BillingCheckout, CancellingReturnsWithCancelledAndChargesNothing) {
  // Uses another console origin than the default, so the redirect is shown to follow the request
  // that opened the checkout.
  const std::string path = open_checkout("team", "http://127.0.0.1:4173");
  const auto cancelled = submit(path, "action=cancel");
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->status, 303);
  EXPECT_EQ(cancelled->get_header_value("Location"),
            "http://127.0.0.1:4173/?billing=cancelled#plan");
  EXPECT_EQ(plan_now()["active"], false);
  EXPECT_EQ(pay(path, kTestCard)->status, 404) << "a cancelled session is over";
  EXPECT_EQ(audited("product.plan_activated"), 0);
}

TEST_F(BillingCheckout, AnyOtherCardIsDeclinedAndChangesNothing) {
  const std::string path = open_checkout();
  // Near misses of the test card: 15 digits, 17 digits, dashes for spaces, and a leading zero that
  // a comparison by number would let through. Only spaces are overlooked.
  const char* cards[] = {"4000 0000 0000 0002", "",
                         "4242 4242 4242 424",  "42424242424242424",
                         "4242-4242-4242-4242", "04242424242424242"};
  for (const char* card : cards) {
    const auto declined = pay(path, card);
    ASSERT_TRUE(declined) << card;
    EXPECT_EQ(declined->status, 402) << card;
    EXPECT_NE(declined->body.find("Your card was declined. Use the test card 4242 4242 4242 4242."),
              std::string::npos)
        << card;
    EXPECT_EQ(plan_now()["active"], false) << card;
  }
  // The declined tries leave the session open; the test card, spaces or not, still pays.
  EXPECT_EQ(pay(path, "4242424242424242")->status, 303);
  EXPECT_EQ(plan_now()["active"], true);
}

TEST_F(BillingCheckout, CheckoutIsRefusedWhenItCannotOrMayNotBeOpened) {
  struct Case {
    const char* name;
    std::string who;
    json body;
    int status;
  };
  // The rows without a valid plan come from an admin who could otherwise buy, and the operator and
  // signed-out rows carry a valid plan, so each status has a single cause.
  const Case cases[] = {
      {"no plan", hannah(), json::object(), 400},
      {"unknown plan", hannah(), {{"plan", "platinum"}}, 400},
      {"plan not text", hannah(), {{"plan", 3}}, 400},
      {"operator", token("usr_tom", demo::kRimuPhysio), {{"plan", "growth"}}, 403},
      {"signed out", "", {{"plan", "growth"}}, 401},
      {"already on a plan", admin(), {{"plan", "team"}}, 409},
  };
  for (const auto& c : cases) {
    const auto reply = server().post("/v1/billing/checkout", c.body, c.who);
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_TRUE(reply.body["message"].is_string()) << c.name;
  }
  EXPECT_EQ(server().post("/v1/billing/portal", {}, token("usr_sam")).status, 403);
  EXPECT_EQ(server().post("/v1/billing/portal", {}).status, 401);
  // Refused requests must leave no entry saying that a checkout was opened.
  EXPECT_EQ(audited("product.checkout.opened"), 0);
}

TEST_F(BillingCheckout, TheStandInTakesOnlyItsOwnKey) {
  // A complete, valid order with its brackets and addresses percent-encoded
  // ("line_items[0][price]=price_growth"). It is the same in each row, so only the Authorization
  // header decides the status.
  const std::string form =
      "mode=subscription&line_items%5B0%5D%5Bprice%5D=price_growth&line_items%5B0%5D%5Bquantity%5D="
      "1&client_reference_id=org_x&success_url=http%3A%2F%2Flocalhost%2F&cancel_url=http%3A%2F%2F"
      "localhost%2F";
  const std::string key = secret_key();
  // Besides checking the length, this makes sure there is a last character to change below.
  ASSERT_GE(key.size(), 32u);
  std::string near = key;
  // Swaps the last character for one that is sure to differ, keeping the length, so a comparison
  // that stops early would be noticed.
  near.back() = near.back() == 'a' ? 'b' : 'a';
  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no key", {}, 401},
      {"wrong key", {{"Authorization", "Bearer " + near}}, 401},
      {"key as basic", {{"Authorization", "Basic " + key}}, 401},
      {"longer key", {{"Authorization", "Bearer " + key + "0"}}, 401},
      {"own key", {{"Authorization", "Bearer " + key}}, 200},
  };
  for (const auto& c : cases) {
    const auto reply = browser().Post("/stripe-stand-in/v1/checkout/sessions", c.headers, form,
                                      "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name;
    EXPECT_EQ(reply->body.find(key), std::string::npos) << c.name;
  }
}

TEST_F(BillingCheckout, TheWebhookTakesOnlySignedFreshEventsAndEachOnce) {
  const std::string secret = webhook_secret();
  const std::string payload = completed("evt_first", "growth").dump();
  const auto now = store::now();
  struct Case {
    const char* name;
    std::string body;
    std::string signature;
  };
  // Each row spoils one thing about an otherwise good event. Six minutes falls outside the five
  // that a signature stays fresh, in either direction.
  const Case refused[] = {
      {"no signature", payload, ""},
      {"unreadable signature", payload, "nonsense"},
      {"another secret", payload, signature_header(payload, "whsec_another", now)},
      {"changed payload", completed("evt_first", "team").dump(),
       signature_header(payload, secret, now)},
      {"old timestamp", payload, signature_header(payload, secret, now - std::chrono::minutes(6))},
      {"timestamp ahead", payload,
       signature_header(payload, secret, now + std::chrono::minutes(6))},
  };
  for (const auto& c : refused) {
    const auto reply = send_event(c.body, c.signature);
    EXPECT_EQ(reply.status, 400) << c.name;
    EXPECT_TRUE(reply.body["message"].is_string()) << c.name;
    EXPECT_EQ(plan_now()["active"], false) << c.name;
  }

  // The id is the one used in the refused tries, so this also shows that a refusal doesn't use an
  // id up.
  ASSERT_EQ(send_event(payload, signature_header(payload, secret, now)).status, 200);
  EXPECT_EQ(plan_now()["plan"], "growth");

  // The same event again, even one claiming another plan, changes nothing.
  const std::string replay = completed("evt_first", "team").dump();
  // The replay is signed properly and freshly, so only its known id can stop it. It still gets
  // 200, which tells the sender that the event needs no further tries.
  EXPECT_EQ(send_event(replay, signature_header(replay, secret, store::now())).status, 200);
  EXPECT_EQ(send_event(payload, signature_header(payload, secret, store::now())).status, 200);
  EXPECT_EQ(plan_now()["plan"], "growth");
  EXPECT_EQ(audited("product.plan_activated"), 1);
}

TEST_F(BillingCheckout, TheWebhookIgnoresOtherEventsAndRefusesOnesItCannotPlace) {
  const std::string secret = webhook_secret();
  // Dumps the event once, then signs and sends that same string.
  const auto signed_send = [&](const json& event) {
    const std::string payload = event.dump();
    return send_event(payload, signature_header(payload, secret, store::now()));
  };
  json other = completed("evt_other", "growth");
  // Only the type differs from an event that would switch the plan on; it is acknowledged with 200
  // and has no effect.
  other["type"] = "invoice.paid";
  EXPECT_EQ(signed_send(other).status, 200);
  EXPECT_EQ(plan_now()["active"], false);

  struct Case {
    const char* name;
    json event;
    int status;
  };
  // A well-formed event naming an unknown business or plan gets 422; one lacking its id or data
  // gets 400.
  const Case cases[] = {
      {"unknown business", completed("evt_a", "growth", "org_nobody"), 422},
      {"unknown plan", completed("evt_b", "platinum"), 422},
      {"no data", {{"id", "evt_c"}, {"type", "checkout.session.completed"}}, 400},
      {"no id", {{"type", "checkout.session.completed"}}, 400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signed_send(c.event).status, c.status) << c.name;
  }
  EXPECT_EQ(plan_now()["active"], false);
  // A refused event is not counted as taken: the service's next try goes through.
  EXPECT_EQ(signed_send(completed("evt_b", "starter")).status, 200);
  EXPECT_EQ(plan_now()["plan"], "starter");
}

TEST_F(BillingCheckout, TheKeysAppearInNoReplyNorTheDatabase) {
  const std::string key = secret_key();
  const std::string secret = webhook_secret();
  ASSERT_GE(key.size(), 32u);
  ASSERT_GE(secret.size(), 32u);
  // Collects replies from the whole flow, including a declined card and the redirect address, so
  // that one search at the end covers them.
  std::string seen;
  const std::string path = open_checkout();
  seen += browser().Get(path)->body;
  seen += pay(path, "4000 0000 0000 0002")->body;
  const auto paid = pay(path, kTestCard);
  seen += paid->body + paid->get_header_value("Location");
  seen += plan_now().dump();
  seen += server().post("/v1/billing/portal", {}, hannah()).body.dump();
  seen += server().get("/v1/audit-events", hannah()).body.dump();
  EXPECT_EQ(seen.find(key), std::string::npos);
  EXPECT_EQ(seen.find(secret), std::string::npos);

  // Everything that needs a reply has to come before this point.
  server_.reset();  // the database's write-ahead log is folded in when the server stops
  // The log file may be gone after the stop; it then reads as empty and the searches find nothing
  // in it.
  for (const char* file : {"zavo.db", "zavo.db-wal"}) {
    const std::string stored = file_text(data_.path() / file);
    EXPECT_EQ(stored.find(key), std::string::npos) << file;
    EXPECT_EQ(stored.find(secret), std::string::npos) << file;
    EXPECT_EQ(stored.find("4242424242424242"), std::string::npos) << file;
    EXPECT_EQ(stored.find("4242 4242 4242 4242"), std::string::npos) << file;
    EXPECT_EQ(stored.find("4000 0000 0000 0002"), std::string::npos) << file;
  }
}

TEST(BillingCheckoutSettings, AnEndedSessionIsRefused) {
  TempFolder folder;
  settings::ServerSettings settings;
  // With no lifetime the session is over as soon as it is made: opening the checkout still
  // succeeds, but its page and its payment both give 404.
  settings.payment.stand_in_session_lifetime = std::chrono::seconds(0);
  TestServer server(folder.path(), settings);
  const std::string hannah = server.dev_login("usr_hannah", std::string(demo::kRimuPhysio));
  const auto reply = server.post("/v1/billing/checkout", {{"plan", "growth"}}, hannah);
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  const std::string url = reply.body["url"];
  const std::string path = url.substr(url.find("/pay/"));
  httplib::Client browser("127.0.0.1", server.port());
  EXPECT_EQ(browser.Get(path)->status, 404);
  EXPECT_EQ(
      browser.Post(path, "action=pay&card=4242424242424242", "application/x-www-form-urlencoded")
          ->status,
      404);
  EXPECT_EQ(server.get("/v1/billing", hannah).body["active"], false);
}

TEST(BillingCheckoutSettings, AnUnansweringPaymentServiceIsTold) {
  TempFolder folder;
  settings::ServerSettings settings;
  // Nothing listens on port 9 of this machine.
  settings.payment.api_url = "http://127.0.0.1:9";
  // A key has to be set too, or the checkout would stop at 503 for want of one before trying the
  // service.
  settings.payment.secret_key = "sk_test_" + std::string(32, 'k');
  TestServer server(folder.path(), settings);
  const std::string hannah = server.dev_login("usr_hannah", std::string(demo::kRimuPhysio));
  const auto reply = server.post("/v1/billing/checkout", {{"plan", "growth"}}, hannah);
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(reply.body["message"], "The payment service didn't answer. Try again in a minute.");
  EXPECT_EQ(reply.body.dump().find(settings.payment.secret_key), std::string::npos);
  httplib::Client browser("127.0.0.1", server.port());
  EXPECT_EQ(browser.Post("/stripe-stand-in/v1/checkout/sessions", "", "text/plain")->status, 404)
      << "no stand-in when a payment service is set";
}

TEST(BillingCheckoutSettings, WithoutAKeyNoPlanIsPaidForOnline) {
  TempFolder folder;
  settings::ServerSettings settings;
  settings.payment.api_url = "https://api.stripe.example";
  TestServer server(folder.path(), settings);
  const std::string hannah = server.dev_login("usr_hannah", std::string(demo::kRimuPhysio));
  EXPECT_EQ(server.get("/v1/billing", hannah).body["online"], false);
  EXPECT_EQ(server.post("/v1/billing/checkout", {{"plan", "growth"}}, hannah).status, 503);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "payment-stand-in.key"));
}

TEST(EventSignature, AcceptsOnlyAFreshHmacOfTheTimestampAndPayload) {
  const std::string secret = "whsec_test_secret";
  const std::string payload = R"({"id":"evt_1","type":"checkout.session.completed"})";
  // A fixed moment lets the rows below write "t=1700000000" by hand; the checking time is passed
  // in, so ages are tested without waiting.
  const store::TimePoint now{std::chrono::seconds(1'700'000'000)};
  const std::string good = signature_header(payload, secret, now);
  // Takes everything from "v1=" to the end, so rows can put another timestamp or extra parts in
  // front.
  const std::string good_v1 = good.substr(good.find("v1="));
  // The whole header is raised to capitals, label included; the rows then cut out the digits after
  // "V1=".
  std::string upper = good;
  for (auto& c : upper) {
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  struct Case {
    const char* name;
    std::string header;
    std::string payload;
    std::string secret;
    store::TimePoint at;
    SignatureCheck expected;
  };
  const auto minute = std::chrono::seconds(60);
  // At 300 seconds a signature is still valid, at 301 it is stale. One matching v1 among several
  // is enough, and a v0 never counts. A timestamp one second off is still fresh, so its mismatch
  // shows that the HMAC covers the time as well as the payload. Digits are compared as lowercase
  // text: capitals are a mismatch, while a capital label leaves no v1 to read.
  const Case cases[] = {
      {"as signed", good, payload, secret, now, SignatureCheck::valid},
      {"one of several v1", "t=1700000000,v1=00ff," + good_v1 + ",v0=ab", payload, secret, now,
       SignatureCheck::valid},
      {"five minutes old", good, payload, secret, now + 5 * minute, SignatureCheck::valid},
      {"five minutes and a second old", good, payload, secret,
       now + 5 * minute + std::chrono::seconds(1), SignatureCheck::stale},
      {"signed in the future", good, payload, secret, now - 6 * minute, SignatureCheck::stale},
      {"another secret", good, payload, "whsec_other", now, SignatureCheck::mismatch},
      {"no secret", good, payload, "", now, SignatureCheck::mismatch},
      {"payload changed", good, payload + " ", secret, now, SignatureCheck::mismatch},
      {"timestamp changed", "t=1700000001," + good_v1, payload, secret, now,
       SignatureCheck::mismatch},
      {"hex in capitals", "t=1700000000,V1=" + upper.substr(upper.find("V1=") + 3), payload, secret,
       now, SignatureCheck::unreadable},
      {"capital hex digits", "t=1700000000,v1=" + upper.substr(upper.find("V1=") + 3), payload,
       secret, now, SignatureCheck::mismatch},
      {"v0 only", "t=1700000000,v0=" + good_v1.substr(3), payload, secret, now,
       SignatureCheck::unreadable},
      {"no timestamp", good_v1, payload, secret, now, SignatureCheck::unreadable},
      {"timestamp not a number", "t=soon," + good_v1, payload, secret, now,
       SignatureCheck::unreadable},
      {"negative timestamp", "t=-1," + good_v1, payload, secret, now, SignatureCheck::unreadable},
      {"empty", "", payload, secret, now, SignatureCheck::unreadable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_signature(c.header, c.payload, c.secret, c.at), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zavo::testing
