/*
 * Signs people in and up through the development routes of a demo server, then uses the tokens
 * they get to check what each person may see. A token stands for one person in one business, and a
 * request can name another business that the person belongs to. The tests also cover the payment
 * addresses and a test route that streams its pieces while a job runs. They share the fixture's
 * server and its helpers for getting tokens, and one test replaces that server to switch
 * development sign-in off.
 */
#include <memory>
#include <string>
#include <vector>

#include "support/demo_fixture.h"
#include "support/raw_client.h"

namespace zavo::testing {
namespace {

class DevSignIn : public DemoServerTest {};

// The accounts list has an entry for each pairing of person and business, so someone in two
// businesses appears twice. Roles are gathered in a set, so several people with one role count
// once, and a role outside the four fails the test.
TEST_F(DevSignIn, OffersEveryRoleAndAPersonInTwoBusinesses) {
  const auto accounts = server().get("/v1/dev/accounts").body["accounts"];
  std::set<std::string> harbourside_roles;
  int mere = 0;
  for (const auto& account : accounts) {
    for (const char* field :
         {"user_id", "organization_id", "display_name", "organization_name", "role"}) {
      EXPECT_TRUE(account[field].is_string()) << field;
    }
    if (account["organization_id"] == demo::kHarbourside) {
      harbourside_roles.insert(account["role"].get<std::string>());
    }
    mere += account["user_id"] == "usr_mere" ? 1 : 0;
  }
  EXPECT_EQ(harbourside_roles, (std::set<std::string>{"admin", "approver", "operator", "viewer"}));
  EXPECT_EQ(mere, 2);

  const auto organizations = server().get("/v1/me/organizations", admin()).body["organizations"];
  EXPECT_EQ(organizations.size(), 2u);
}

TEST_F(DevSignIn, TheTokenCarriesItsBusinessWithoutTheHeader) {
  const auto me = server().get("/v1/me", token("usr_tom", demo::kRimuPhysio));
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["user_id"], "usr_tom");
  EXPECT_EQ(me.body["organization_id"], demo::kRimuPhysio);
  EXPECT_EQ(me.body["display_name"], "Tom Walker");
  EXPECT_EQ(me.body["role"], "operator");

  // Tom has no place in Harbourside, so signing in to it is answered as not found and gives no
  // token.
  EXPECT_EQ(server()
                .post("/v1/dev/login", {{"user_id", "usr_tom"},
                                        {"organization_id", std::string(demo::kHarbourside)}})
                .status,
            404);
}

TEST_F(DevSignIn, ANewBusinessStartsEmptyWithItsOwnerAsAdmin) {
  const auto signup = server().post(
      "/v1/dev/signup", {{"business_name", "  Tūī Electrical  "}, {"your_name", "Owner"}});
  ASSERT_EQ(signup.status, 200) << signup.body.dump();
  const std::string owner = signup.body["access_token"];
  const auto me = server().get("/v1/me", owner).body;
  // The spaces around the name are trimmed, while the one inside it and the macrons are kept.
  EXPECT_EQ(me["organization_name"], "Tūī Electrical");
  EXPECT_EQ(me["role"], "admin");

  const auto today = server().get("/v1/today", owner).body;
  EXPECT_TRUE(today["strip"].empty());
  EXPECT_EQ(today["next_action"]["target"], "practice");
  EXPECT_TRUE(server().get("/v1/approvals", owner).body["approvals"].empty());
  EXPECT_EQ(server().get("/v1/billing", owner).body["set_up_needed"], true);
  EXPECT_EQ(server().get("/v1/onboarding", owner).body["done"], 0);
  EXPECT_EQ(server().get("/v1/business", owner).body["saved"], false);
  // A valid token doesn't open a business its owner has no part in: naming Harbourside in the
  // request is refused with 403, unlike the 404 given at login.
  EXPECT_EQ(server().get("/v1/today", owner, std::string(demo::kHarbourside)).status, 403);
}

TEST_F(DevSignIn, SignUpCreatesAnotherBusinessForASignedInPerson) {
  const std::string mere = admin();
  const auto created =
      server().post("/v1/signup", {{"business_name", "Harbourside Gas Fitting"}}, mere);
  ASSERT_EQ(created.status, 200) << created.body.dump();
  const std::string id = created.body["organization"]["id"];
  EXPECT_EQ(created.body["organization"]["role"], "admin");
  // The two demo businesses and the new one make three. The token was issued before the third
  // existed, so the list can't be fixed in the token.
  EXPECT_EQ(server().get("/v1/me/organizations", mere).body["organizations"].size(), 3u);
  // The same token reaches the new business when the request names its id, with no second sign-in.
  EXPECT_EQ(server().get("/v1/me", mere, id).body["organization_name"], "Harbourside Gas Fitting");
  EXPECT_EQ(server().post("/v1/signup", {{"business_name", "X"}}, mere).status, 400);
}

TEST_F(DevSignIn, CheckoutAndPortalAddressesAreThePaymentStandInsPages) {
  const std::string own = "http://127.0.0.1:" + std::to_string(server().port());
  const std::string mere = admin();
  const auto portal = server().post("/v1/billing/portal", {}, mere);
  ASSERT_EQ(portal.status, 200);
  // rfind with position 0 looks only at the start of the text, so a result of 0 means the address
  // begins with this server's own.
  EXPECT_EQ(portal.body["url"].get<std::string>().rfind(own + "/pay/portal/", 0), 0u);
  EXPECT_EQ(server().post("/v1/billing/checkout", {{"plan", "team"}}, mere).status, 409)
      << "already on a plan";

  // Rimu Physio has no active plan, so it can go to checkout where Harbourside gets a 409. Asking
  // for the checkout page doesn't make the plan active.
  const std::string hannah = token("usr_hannah", demo::kRimuPhysio);
  const auto checkout = server().post("/v1/billing/checkout", {{"plan", "growth"}}, hannah);
  ASSERT_EQ(checkout.status, 200);
  EXPECT_EQ(checkout.body["url"].get<std::string>().rfind(own + "/pay/", 0), 0u);
  EXPECT_EQ(server().get("/v1/billing", hannah).body["active"], false) << "nothing is charged";
}

TEST_F(DevSignIn, TheStreamTestSendsItsPiecesThenHowItsJobEnded) {
  // Uses a plain HTTP client to see the body as it was sent, since several JSON lines are not one
  // JSON document. The Accept header chooses the stream; the later post without it gets just the
  // final status.
  httplib::Client client("127.0.0.1", server().port());
  const auto lines = client.Post("/v1/dev/stream-test", {{"Accept", "application/x-ndjson"}},
                                 R"({"pieces":2})", "application/json");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->get_header_value("Content-Type"), "application/x-ndjson");
  EXPECT_EQ(lines->body, "{\"piece\":1}\n{\"piece\":2}\n{\"status\":\"succeeded\"}\n");
  EXPECT_EQ(server().post("/v1/dev/stream-test", {{"pieces", 1}}).body,
            (nlohmann::json{{"status", "succeeded"}}));
  // Zero, 1001 and a text are refused. The next test sends 1000, so the accepted range runs from 1
  // to 1000.
  for (const auto& pieces : {nlohmann::json(0), nlohmann::json(1001), nlohmann::json("two")}) {
    EXPECT_EQ(server().post("/v1/dev/stream-test", {{"pieces", pieces}}).status, 400) << pieces;
  }

  // The second server opens the same data folder, so the fixture's own is shut down first. The
  // fixture has no server after this, which is why it comes last in the test.
  server_.reset();
  settings::ServerSettings settings;
  settings.development_sign_in = false;
  TestServer without_dev(data_.path(), settings);
  EXPECT_EQ(without_dev.post("/v1/dev/stream-test", {{"pieces", 1}}).status, 404);
}

// Each stream is a development business of its own, so more can be open at once than one
// business may have jobs going.
TEST_F(DevSignIn, TheStreamTestHoldsMoreStreamsThanOneBusinessMayRunJobs) {
  // The largest count the route takes, so a stream still has nearly all its pieces to send once
  // the first is read.
  const std::string body = R"({"pieces":1000})";
  const std::string request =
      "POST /v1/dev/stream-test HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server().port()) +
      "\r\nAccept: application/x-ndjson\r\nContent-Type: "
      "application/json\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  // Keeps every client alive until the test ends. A client local to the loop would close its
  // connection before the next stream opened.
  std::vector<std::unique_ptr<net::testing::RawClient>> open;
  for (int stream = 0; stream < 6; ++stream) {
    open.push_back(std::make_unique<net::testing::RawClient>(server().port()));
    ASSERT_TRUE(open.back()->send(request));
    const auto head = open.back()->read_head();
    ASSERT_TRUE(head) << stream;
    EXPECT_EQ(head->status, 200) << stream;
    // Reading the first piece shows that the stream has really started, not just been accepted.
    // The rest stays unread while the others open.
    EXPECT_EQ(open.back()->read_chunk(), "{\"piece\":1}\n") << stream;
  }
}

}  // namespace
}  // namespace zavo::testing
