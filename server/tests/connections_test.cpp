/*
 * Checks what a revoked phone or office connection does to the work that depends on it. Two tests
 * go through the server's HTTP interface: they revoke, try the work, reactivate and try again,
 * comparing the replies and what the business's lists show. The last one shuts the server down and
 * drives the workflow engine directly on the same database. The fixture keeps the office's own
 * timer out of the way, so a workflow moves only when a test makes it.
 */
#include <functional>

#include "areas/calls/call_records.h"
#include "areas/safety/safety_records.h"
#include "areas/workflows/workflow_engine.h"
#include "areas/workflows/workflow_records.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

constexpr std::string_view kPhoneRevoked =
    "The phone connection is revoked. Reactivate it in Safety, then try again.";
constexpr std::string_view kOfficeRevoked =
    "The office connection is revoked. Reactivate it in Safety, then try again.";

class Connections : public DemoServerTest {
 protected:
  // The office does its own work only when a test asks, so what moved is what the test did.
  void SetUp() override {
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.log = nullptr;
    options.office_interval = std::chrono::hours(1);
    server_ = std::make_unique<TestServer>(std::move(options));
  }

  // The key decides what the request means: a new key starts a draft, while a used one replays the
  // earlier request and returns the same workflow.
  JsonReply draft(const std::string& key) {
    return server().send("POST", "/v1/workflows/follow-up-drafts", "{}", operator_(), "",
                         {{"Idempotency-Key", key}});
  }

  json retryable_workflow() {
    const json workflows = server().get("/v1/workflows?limit=50", admin()).body["workflows"];
    for (const auto& workflow : workflows) {
      if (workflow["state"] == "retryable") {
        return workflow;
      }
    }
    // Reports the failure without ending the function, because `FAIL()` can't be used where a
    // value is returned.
    ADD_FAILURE() << "the demo has a workflow waiting to retry";
    return {};
  }

  // What the business's work shows: its calls, workflows and approvals.
  json work() {
    const std::string mere = admin();
    return {{"calls", server().get("/v1/quen/calls", mere).body},
            {"workflows", server().get("/v1/workflows?limit=50", mere).body},
            {"approvals", server().get("/v1/approvals", mere).body}};
  }
};

TEST_F(Connections, ARevokedConnectionStopsItsWorkWithASentenceUntilReactivated) {
  // Found before anything is revoked, so the last case has a workflow waiting to be resumed.
  const std::string resume =
      "/v1/workflows/" + retryable_workflow()["id"].get<std::string>() + "/resume?force=true";
  // The office appears twice because its work can begin in two ways, as a new draft or by resuming
  // a workflow, and both must be refused.
  const struct {
    const char* provider;
    const char* name;
    std::function<JsonReply()> work;
    std::string_view refusal;
  } cases[] = {
      {"quen", "Phone", [&] { return server().post("/v1/quen/sync", {}, operator_()); },
       kPhoneRevoked},
      {"tesh", "Office", [&] { return draft("after-revoking"); }, kOfficeRevoked},
      {"tesh", "Office", [&] { return server().post(resume, {}, operator_()); }, kOfficeRevoked},
  };
  const std::string mere = admin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    const std::string connection = std::string("/v1/connections/") + c.provider;
    ASSERT_EQ(server().post(connection + "/revoke", {}, mere).status, 200);
    // Taken after the revocation, so any difference afterwards comes from the refused work itself.
    const json before = work();
    const auto refused = c.work();
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body["message"], c.refusal);
    EXPECT_EQ(work(), before) << "nothing imported or drafted";
    EXPECT_EQ(server().post(connection + "/test", {}, mere).body["ok"], false);

    ASSERT_EQ(server().post(connection + "/reactivate", {}, mere).status, 200);
    // Runs the very same request again. For the draft that includes the same idempotency key, so a
    // refusal must not be remembered as the answer for that key.
    const auto worked = c.work();
    EXPECT_EQ(worked.status, 200) << worked.body.dump();
    EXPECT_NE(work(), before);

    // Each step is in the activity log in words.
    std::vector<std::string> sentences;
    const json events = server().get("/v1/audit-events?category=connection", mere).body["events"];
    for (const auto& event : events) {
      sentences.push_back(event.value("sentence", ""));
    }
    for (const std::string& wanted :
         {"Mere Tawhiri revoked the " + std::string(c.name) + " connection.",
          "Mere Tawhiri tested the " + std::string(c.name) + " connection: it is revoked.",
          "Mere Tawhiri reactivated the " + std::string(c.name) + " connection."}) {
      EXPECT_NE(std::find(sentences.begin(), sentences.end(), wanted), sentences.end()) << wanted;
    }
  }
}

TEST_F(Connections, AReplayedDraftRequestWaitsWhileTheOfficeIsRevoked) {
  const auto started = draft("one-press");
  ASSERT_EQ(started.status, 200);
  ASSERT_EQ(started.body["state"], "waiting_for_tesh");
  ASSERT_EQ(server().post("/v1/connections/tesh/revoke", {}, admin()).status, 200);

  // A known key is answered with 200 and the unchanged workflow, where a new key would get 409.
  // Once the office is active again, the same replay carries the workflow on to review.
  const auto replayed = draft("one-press");
  EXPECT_EQ(replayed.status, 200);
  EXPECT_EQ(replayed.body, started.body) << "the office wrote nothing";

  ASSERT_EQ(server().post("/v1/connections/tesh/reactivate", {}, admin()).status, 200);
  EXPECT_EQ(draft("one-press").body["state"], "awaiting_review");
}

TEST_F(Connections, TheOfficeLeavesItsStepsWaitingWhileItsConnectionIsRevoked) {
  ASSERT_EQ(server().post("/v1/connections/tesh/revoke", {}, admin()).status, 200);
  // Ends the server before the test opens its database and writes to it directly.
  server_.reset();
  const std::string org(demo::kHarbourside);
  auto data = store::Store::open(data_.path() / "zavo.db");
  auto db = data->writer();
  store::Transaction transaction(*db);
  const auto calls = areas::calls::calls_ready_to_draft(*db, org);
  ASSERT_FALSE(calls.empty());
  const auto now = store::now();
  const json workflow =
      areas::workflows::start_workflow({*db, org, "req_test", 24, now}, calls, std::nullopt);
  // Reads the stored workflow afresh each time, since `workflow` is only a copy from when it was
  // started.
  const auto state = [&] {
    return (*areas::workflows::find_workflow(*db, org, workflow["id"].get<std::string>()))["state"];
  };

  // Both calls to `advance_due` get the same `now`, so only the connection's status can explain
  // why the first moves nothing and the second does.
  EXPECT_EQ(areas::workflows::advance_due(*db, org, now, "req_office", {}), 0u);
  EXPECT_EQ(state(), "waiting_for_tesh");

  auto office = *areas::safety::find_connection(*db, org, "tesh");
  office["status"] = "active";
  areas::safety::save_connection(*db, org, office);
  // At least one, because other workflows of the business may be due in the same call; the state
  // check below picks out this one.
  EXPECT_GE(areas::workflows::advance_due(*db, org, now, "req_office", {}), 1u);
  EXPECT_EQ(state(), "awaiting_review");
}

}  // namespace
}  // namespace zavo::testing
