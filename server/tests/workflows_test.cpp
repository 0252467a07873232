/*
 * Drives the follow-up workflows of a demo server through its HTTP API, signed in as different
 * people. A draft request starts a workflow, and repeating it with the same key moves that
 * workflow on until its drafts wait for review. The tests therefore depend on the order of their
 * calls, and often compare a count read before a step with the same count after it.
 */
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

class Workflows : public DemoServerTest {
 protected:
  // The key decides which workflow is meant: a key seen before returns its workflow, a new one
  // starts another.
  JsonReply draft(const std::string& token, const std::string& key) {
    return server().send("POST", "/v1/workflows/follow-up-drafts", "{}", token, "",
                         {{"Idempotency-Key", key}});
  }
};

TEST_F(Workflows, TheSameKeyReturnsTheSameWorkflowWhichMovesOnWhenReadAgain) {
  const std::string jordan = operator_();
  // Read before drafting, because the first draft request takes these calls out of the ready
  // count.
  const int ready = server().get("/v1/quen/calls", jordan).body["summary"]["ready_to_draft"];
  ASSERT_GT(ready, 0);

  const auto first = draft(jordan, "key-1");
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["state"], "waiting_for_tesh");
  EXPECT_EQ(first.body["steps"].size(), static_cast<std::size_t>(ready));
  EXPECT_EQ(server().get("/v1/quen/calls", jordan).body["summary"]["ready_to_draft"], 0);

  // The repeat does more than look up: the first reply was still waiting, and by this one all the
  // steps are done.
  const auto again = draft(jordan, "key-1");
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["id"], first.body["id"]);
  EXPECT_EQ(again.body["state"], "awaiting_review");
  EXPECT_EQ(again.body["step_counts"]["done"], ready);

  const auto workflows = server().get("/v1/workflows?limit=5", jordan).body["workflows"];
  ASSERT_FALSE(workflows.empty());
  EXPECT_EQ(workflows[0]["id"], first.body["id"]);
  EXPECT_EQ(server().get("/v1/workflows?limit=0", jordan).status, 400);

  // A new key is a new press: with nothing left to draft, nothing is asked for.
  const auto nothing = draft(jordan, "key-2");
  EXPECT_NE(nothing.body["id"], first.body["id"]);
  EXPECT_EQ(nothing.body["state"], "completed_no_candidates");
}

TEST_F(Workflows, AStepTheOfficeCouldNotWriteWaitsUntilForcedOrDue) {
  const std::string jordan = operator_();
  nlohmann::json retryable;
  // Held in a variable because the reply is a temporary; looping straight over its body could
  // leave the loop reading freed memory.
  const auto workflows = server().get("/v1/workflows?limit=5", jordan).body["workflows"];
  for (const auto& workflow : workflows) {
    if (workflow["state"] == "retryable") {
      retryable = workflow;
    }
  }
  ASSERT_FALSE(retryable.is_null()) << "the demo has a workflow waiting to retry";
  const auto step = retryable["steps"][0];
  EXPECT_EQ(step["state"], "retryable");
  EXPECT_EQ(step["attempts"], 1);
  EXPECT_TRUE(step["next_attempt_at"].is_string());

  const std::string path = "/v1/workflows/" + retryable["id"].get<std::string>() + "/resume";
  // A resume without force leaves a step that isn't due alone. The forced one then brings attempts
  // from 1 to 2, which shows that this call was not counted as a try.
  EXPECT_EQ(server().post(path, {}, jordan).body["state"], "retryable") << "not due yet";
  const auto forced = server().post(path + "?force=true", {}, jordan);
  ASSERT_EQ(forced.status, 200);
  EXPECT_EQ(forced.body["state"], "awaiting_review");
  EXPECT_EQ(forced.body["steps"][0]["attempts"], 2);
  EXPECT_EQ(server().post(path + "?force=maybe", {}, jordan).status, 400);
}

TEST_F(Workflows, ImportingAddsCallsAndTheDraftsBecomeApprovals) {
  const std::string jordan = operator_();
  const int before = server().get("/v1/quen/calls", jordan).body["summary"]["total"];
  const auto imported = server().post("/v1/quen/sync", {}, jordan);
  ASSERT_EQ(imported.status, 200);
  const int count = imported.body["imported"];
  EXPECT_GE(count, 2);
  EXPECT_EQ(server().get("/v1/quen/calls", jordan).body["summary"]["total"], before + count);

  const std::string sam = approver();
  const auto pending_before = server().get("/v1/today", sam).body["queue_total"].get<int>();
  // Sent twice on purpose: the first call starts the workflow and the second moves it on, so that
  // its drafts reach the approver's queue.
  draft(jordan, "import-then-draft");
  draft(jordan, "import-then-draft");
  EXPECT_GT(server().get("/v1/today", sam).body["queue_total"].get<int>(), pending_before);
}

TEST_F(Workflows, ARevokedPhoneConnectionFailsTheImportVisibly) {
  const std::string mere = admin();
  ASSERT_EQ(server().post("/v1/connections/quen/revoke", {}, mere).status, 200);
  EXPECT_EQ(server().post("/v1/connections/quen/test", {}, mere).body["ok"], false);
  const auto failed = server().post("/v1/quen/sync", {}, mere);
  EXPECT_EQ(failed.status, 409);
  nlohmann::json phone;
  const auto connections = server().get("/v1/connections", mere).body["connections"];
  for (const auto& c : connections) {
    if (c["provider"] == "quen") {
      phone = c;
    }
  }
  EXPECT_EQ(phone["status"], "revoked");
  EXPECT_EQ(phone["last_sync_status"], "failed");
  // The connection has to keep the same sentence that the failed import returned, so the reason
  // can still be seen later.
  EXPECT_EQ(phone["last_sync_error"], failed.body["message"]);

  ASSERT_EQ(server().post("/v1/connections/quen/reactivate", {}, mere).status, 200);
  EXPECT_EQ(server().post("/v1/quen/sync", {}, mere).status, 200);
  // Connections are addressed by provider, here "quen"; "phone" is not one, so it isn't found.
  EXPECT_EQ(server().post("/v1/connections/phone/revoke", {}, mere).status, 404);
}

}  // namespace
}  // namespace zavo::testing
