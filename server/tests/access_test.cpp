/*
 * Exercises access control over HTTP against a demo server: which role may call what, how a
 * refusal is worded and logged, which tokens count, and which business a request acts in. The
 * fixture supplies the server and a token for each role, and the tests compare status codes and
 * message sentences. Audit checks read the log back through the API and pair an entry with its
 * response by request id. The last test replaces the fixture's server with one that has other
 * settings.
 */
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

class Access : public DemoServerTest {};

TEST_F(Access, EachRoleMayDoWhatItsRoleAllowsAndIsRefusedTheRest) {
  // A role that has the right often still gets 400 or 404, because the id is unknown or the body
  // is invalid. That shows the call got past the role check without changing anything: approving
  // apr_missing gives an admin 404 but an operator 403.
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    // Expected status for admin, approver, operator, viewer.
    int admin, approver, operator_, viewer;
  };
  // The refused cases must be refused before anything is checked, so a later state (paused,
  // decided) cannot hide a missing right: these calls change nothing that the others rely on.
  const Case cases[] = {
      {"GET", "/v1/today", "", 200, 200, 200, 200},
      {"GET", "/v1/audit-events", "", 200, 200, 200, 200},
      {"POST", "/v1/tour", R"({"how":"skipped"})", 200, 200, 200, 200},
      {"POST", "/v1/connections/quen/test", "", 200, 200, 200, 403},
      {"POST", "/v1/workflows/wf_missing/resume", "", 404, 404, 404, 403},
      {"POST", "/v1/approvals/apr_missing/approve", R"({"action_digest":"x"})", 404, 404, 403, 403},
      {"POST", "/v1/approvals/apr_missing/reject", "{}", 404, 404, 403, 403},
      {"POST", "/v1/admin/pause", R"({"reason":"no"})", 400, 403, 403, 403},
      {"PUT", "/v1/business", R"({"trade":"Astronaut"})", 400, 403, 403, 403},
      {"PUT", "/v1/features/nothing", R"({"on":true})", 404, 403, 403, 403},
      {"POST", "/v1/billing/checkout", R"({"plan":"nothing"})", 400, 403, 403, 403},
  };
  // The order must match that of `expected` below, since `role` indexes both.
  const std::string tokens[] = {admin(), approver(), operator_(), viewer()};
  for (const auto& c : cases) {
    const int expected[] = {c.admin, c.approver, c.operator_, c.viewer};
    for (int role = 0; role < 4; ++role) {
      const auto reply = server().send(c.method, c.path, c.body, tokens[role]);
      EXPECT_EQ(reply.status, expected[role]) << c.method << " " << c.path << " as role " << role;
      if (reply.status >= 400) {
        EXPECT_TRUE(reply.body["message"].is_string()) << c.path;
      }
    }
  }
}

TEST_F(Access, RoleRefusalsSayWhoMay) {
  // Each caller here holds a role that the sentence leaves out: a viewer, then an operator, then
  // an approver. The approval id "x" needs no record behind it, as the role is refused first.
  EXPECT_EQ(server().post("/v1/quen/sync", {}, viewer()).body["message"],
            "Only an operator, approver or admin can do that. You can still read everything.");
  EXPECT_EQ(server().post("/v1/approvals/x/reject", {}, operator_()).body["message"],
            "Only an approver or admin can decide.");
  EXPECT_EQ(server().post("/v1/admin/resume", {}, approver()).body["message"],
            "Only an admin can do that.");
}

TEST_F(Access, ARefusedRequestOfAMemberIsKeptInTheLogWithWhoAsked) {
  // Reads the log afresh on each call and keeps only refusals by role. The checks below take
  // front() as the latest, so they rely on the log listing the newest event first.
  const auto denials = [&] {
    std::vector<nlohmann::json> found;
    const auto log = server().get("/v1/audit-events", admin());
    for (const auto& event : log.body["events"]) {
      // The default "" covers events whose metadata has no rule.
      if (event["action"] == "action.denied" && event["metadata"].value("rule", "") == "role") {
        found.push_back(event);
      }
    }
    return found;
  };
  // The count starts from what the log already holds, and each case must then add exactly one.
  std::size_t kept = denials().size();
  const struct {
    std::string token;
    const char* path;
    const char* sentence;
  } cases[] = {
      {operator_(), "/v1/approvals/x/reject",
       "ZAVO ONE refused a request by Jordan Lee. Only an approver or admin can decide."},
      {approver(), "/v1/admin/resume",
       "ZAVO ONE refused a request by Sam Patel. Only an admin can do that."},
      // Checked in the reading step of a call that waits on the payment service in between.
      {approver(), "/v1/billing/checkout",
       "ZAVO ONE refused a request by Sam Patel. Only an admin can do that."},
  };
  for (const auto& c : cases) {
    const auto refused = server().post(c.path, {}, c.token);
    // A fatal check, as is the next one, so that front() is never read from a list without the new
    // entry.
    ASSERT_EQ(refused.status, 403) << c.path;
    const auto logged = denials();
    ASSERT_EQ(logged.size(), ++kept) << c.path;
    EXPECT_EQ(logged.front()["sentence"], c.sentence);
    // The request id in the response header ties the entry to this very request, not to an earlier
    // one with the same sentence.
    EXPECT_EQ(logged.front()["correlation_id"], refused.headers.find("X-Request-Id")->second);
    EXPECT_EQ(logged.front()["metadata"]["reason"], refused.body["message"]);
    // Someone from another business is no member whose request the log would keep.
    EXPECT_EQ(server()
                  .send("POST", c.path, "{}", token("usr_hannah", demo::kRimuPhysio),
                        std::string(demo::kHarbourside))
                  .status,
              403);
    // The count is unchanged, so it also serves as the starting point for the next case.
    EXPECT_EQ(denials().size(), kept);
  }
}

TEST_F(Access, RefusesMissingForgedAndMisusedTokens) {
  const std::string good = admin();
  std::string forged = good;
  // The third character from the end is changed rather than the last, because the last character
  // of base64 text can hold bits that decoding ignores. The A/B choice makes sure the new
  // character differs from the old one.
  forged[forged.size() - 3] = forged[forged.size() - 3] == 'A' ? 'B' : 'A';
  // Everything before the last dot; the case below adds the dot back, which leaves an empty
  // signature.
  const std::string payload_only = good.substr(0, good.rfind('.'));
  struct Case {
    const char* name;
    httplib::Headers headers;
  };
  const Case cases[] = {
      {"no header", {}},
      {"forged signature", {{"Authorization", "Bearer " + forged}}},
      {"no signature", {{"Authorization", "Bearer " + payload_only + "."}}},
      {"not bearer", {{"Authorization", "Basic " + good}}},
      {"empty bearer", {{"Authorization", "Bearer "}}},
  };
  for (const auto& c : cases) {
    // The token argument is empty so that the credentials under test are the ones in the case's
    // own headers.
    const auto reply = server().send("GET", "/v1/me", "", "", "", c.headers);
    EXPECT_EQ(reply.status, 401) << c.name;
    EXPECT_TRUE(reply.body["message"].is_string()) << c.name;
  }
}

TEST_F(Access, TheBusinessHeaderMustNameOneOfTheUsersBusinesses) {
  const std::string sam = approver();
  EXPECT_EQ(server().get("/v1/today", sam, std::string(demo::kRimuPhysio)).status, 403);
  // A business that doesn't exist gets the same 403 as someone else's, so the status doesn't tell
  // the two apart.
  EXPECT_EQ(server().get("/v1/today", sam, "org_nobody").status, 403);
  EXPECT_EQ(server().get("/v1/today", sam, std::string(demo::kHarbourside)).status, 200);

  // Mere is an admin in one business and an approver in the other; the header picks which.
  const std::string mere = admin();
  const auto in_physio = server().get("/v1/me", mere, std::string(demo::kRimuPhysio));
  ASSERT_EQ(in_physio.status, 200);
  EXPECT_EQ(in_physio.body["organization_name"], "Rimu Street Physio");
  EXPECT_EQ(in_physio.body["role"], "approver");
  // The same token belongs to an admin elsewhere, yet pausing is refused here: the role is looked
  // up for the business in the header.
  EXPECT_EQ(
      server()
          .post("/v1/admin/pause", {{"reason", "testing"}}, mere, std::string(demo::kRimuPhysio))
          .status,
      403);
}

TEST_F(Access, DevelopmentTokensStopWorkingWhenDevelopmentSignInIsOff) {
  // The token is made while development sign-in is still on, so the 401 below comes from the
  // changed setting and not from a malformed token.
  const std::string mere = admin();
  // The first server is released before another one opens the same data path. From here on the
  // test must use without_dev, not server().
  server_.reset();
  settings::ServerSettings settings;
  settings.development_sign_in = false;
  TestServer without_dev(data_.path(), settings);
  EXPECT_EQ(without_dev.get("/v1/me", mere).status, 401);
  EXPECT_EQ(without_dev.get("/v1/dev/accounts").status, 404);
  EXPECT_EQ(without_dev.get("/v1/auth/config").body["development_sign_in"], false);
}

}  // namespace
}  // namespace zavo::testing
