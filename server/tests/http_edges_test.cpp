/*
 * Sends real requests to the demo server and checks what a caller outside the normal path gets
 * back: preflights, foreign origins, malformed or oversized bodies and audited changes. The tests
 * go through server(), and those that need a signed-in caller pass on what admin() returns.
 * Refusals are judged by status, headers and a readable message, then by reading the stored state
 * again to see whether it moved.
 */
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

class HttpEdges : public DemoServerTest {};

TEST_F(HttpEdges, PreflightsAreAnsweredForConsoleOriginsOnly) {
  const httplib::Headers preflight = {
      {"Origin", "http://127.0.0.1:5173"},
      {"Access-Control-Request-Method", "POST"},
      {"Access-Control-Request-Headers", "authorization,content-type,idempotency-key"}};
  // The blanks stand where other calls put a body and the value from admin(), so a preflight has
  // to be answered before any sign-in check.
  const auto allowed =
      server().send("OPTIONS", "/v1/workflows/follow-up-drafts", "", "", "", preflight);
  EXPECT_EQ(allowed.status, 204);
  // A missing header reads as an empty string, so a comparison with "" passes when the header was
  // not sent at all.
  const auto header = [&](const JsonReply& reply, const char* name) {
    const auto found = reply.headers.find(name);
    return found == reply.headers.end() ? std::string() : found->second;
  };
  EXPECT_EQ(header(allowed, "Access-Control-Allow-Origin"), "http://127.0.0.1:5173");
  for (const char* name : {"Authorization", "Content-Type", "Accept", "X-Darnu-Organization",
                           "Idempotency-Key", "X-Photo-Label"}) {
    EXPECT_NE(header(allowed, "Access-Control-Allow-Headers").find(name), std::string::npos)
        << name;
  }
  EXPECT_NE(header(allowed, "Access-Control-Allow-Methods").find("PUT"), std::string::npos);

  // The refusal must come without the allow header as well as with a 403, since that header is
  // what lets a browser page read the answer.
  const auto refused =
      server().send("OPTIONS", "/v1/today", "", "", "", {{"Origin", "https://evil.example"}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(header(refused, "Access-Control-Allow-Origin"), "");

  // Failures carry the header too, so the console can read their message.
  const auto unauthorised =
      server().send("GET", "/v1/today", "", "", "", {{"Origin", "appshell://localhost"}});
  EXPECT_EQ(unauthorised.status, 401);
  EXPECT_EQ(header(unauthorised, "Access-Control-Allow-Origin"), "appshell://localhost");
  // No credential is sent here either, yet the answer is 404 and not 401: an unknown path is
  // reported before sign-in is asked for.
  const auto unknown =
      server().send("GET", "/v1/nowhere", "", "", "", {{"Origin", "http://localhost:4173"}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(header(unknown, "Access-Control-Allow-Origin"), "http://localhost:4173");
  EXPECT_TRUE(unknown.body["message"].is_string());
}

TEST_F(HttpEdges, BadBodiesAreRefusedWithAMessageAndChangeNothing) {
  const std::string mere = admin();
  // State is read before the bad requests and compared after all of them, so a single partial save
  // anywhere in the table shows up at the end.
  const auto business_before = server().get("/v1/business", mere).body;
  const auto events_before = server().get("/v1/audit-events", mere).body["events"].size();
  struct Case {
    const char* method;
    const char* path;
    // A string rather than a pointer, because the last case builds its body at run time.
    std::string body;
    int status;
  };
  // The cases go from JSON that is cut short, through JSON that is no object, to objects whose
  // fields have the wrong type or an unaccepted value. The last is well formed but has 2,097,152
  // letters in one field, so it is refused for its size with 413 and not for its content.
  const Case cases[] = {
      {"PUT", "/v1/business", "{\"trade\": ", 400},
      {"PUT", "/v1/business", "[\"Plumber\"]", 400},
      {"PUT", "/v1/business", R"({"area": 12})", 400},
      {"PUT", "/v1/business", R"({"gst_registered": "yes"})", 400},
      {"POST", "/v1/admin/pause", R"({"reason": ["why"]})", 400},
      {"POST", "/v1/tour", R"({"how": "halfway"})", 400},
      {"PUT", "/v1/features/posts", R"({"on": "yes"})", 400},
      {"POST", "/v1/dev/signup", R"({"business_name": "K"})", 400},
      {"PUT", "/v1/business", "{\"area\": \"" + std::string(2 << 20, 'a') + "\"}", 413},
  };
  for (const auto& c : cases) {
    const auto reply = server().send(c.method, c.path, c.body, mere);
    // Only the first 40 characters are printed, or a failure in the oversized case would dump 2
    // MiB.
    EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body.substr(0, 40);
    EXPECT_TRUE(reply.body.is_object() && reply.body["message"].is_string()) << c.path;
  }
  EXPECT_EQ(server().get("/v1/business", mere).body, business_before);
  // Comparing the count means that neither a refused write nor the reads made in between may add
  // an audit event.
  EXPECT_EQ(server().get("/v1/audit-events", mere).body["events"].size(), events_before);
  EXPECT_EQ(server().get("/v1/auth/config").status, 200) << "still answering";
}

TEST_F(HttpEdges, SavingTheBusinessAndChoosingFeaturesAreAuditedChanges) {
  const std::string mere = admin();
  const auto saved = server().send(
      "PUT", "/v1/business", R"({"trade":"Electrician","hours":{"sat":["08:00","12:00"]}})", mere);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["trade"], "Electrician");
  EXPECT_EQ(saved.body["hours"]["sat"], nlohmann::json::array({"08:00", "12:00"}));
  // The request never sent trades; the reply carries them beside the saved fields.
  EXPECT_FALSE(saved.body["trades"].empty());

  const auto feature = server().send("PUT", "/v1/features/reminders", R"({"on":true})", mere);
  ASSERT_EQ(feature.status, 200);
  EXPECT_EQ(feature.body["on"], true);
  // Read back through another path, so the choice must have been stored and not just echoed.
  EXPECT_EQ(server().get("/v1/office/features", mere).body["reminders"], true);
  const auto events = server().get("/v1/audit-events?category=admin", mere).body["events"];
  // Stops the test before the two lookups below could run past the end. Events come newest first,
  // so the feature change, made last, is at 0 and the business save at 1.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0]["action"], "admin.feature.changed");
  EXPECT_EQ(events[1]["action"], "admin.business.saved");
}

}  // namespace
}  // namespace zavo::testing
