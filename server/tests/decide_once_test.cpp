// A decision that arrives several times at once (a keepalive request racing a retry, two windows)
// is taken once: one request wins, the others are told it was already decided, and the log shows
// one decision.
#include <latch>
#include <thread>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// Also sets the expected refusals: one request wins and the other 7 get 409.
constexpr int kAtOnce = 8;

class DecideOnce : public DemoServerTest {
 protected:
  // Sends `kAtOnce` requests together; returns their statuses.
  std::vector<int> at_once(const std::function<JsonReply(int)>& request) {
    // Sized before the threads start, so each one writes only its own element and no lock is
    // needed.
    std::vector<int> statuses(kAtOnce, 0);
    std::latch ready(kAtOnce);
    std::vector<std::thread> senders;
    for (int i = 0; i < kAtOnce; ++i) {
      senders.emplace_back([&, i] {
        // Holds each thread until all have started, so the requests leave as close together as
        // possible.
        ready.arrive_and_wait();
        statuses[i] = request(i).status;
      });
    }
    // The threads use this function's locals by reference, so all must finish before it returns.
    for (auto& sender : senders) {
      sender.join();
    }
    return statuses;
  }
  // Audit events whose action starts with `prefix` and whose metadata names `id` under `key`.
  int decisions(const std::string& prefix, const std::string& key, const json& id) {
    int count = 0;
    // Named so that the reply outlives the loop; looping straight over a temporary's body could
    // leave the events dangling.
    const auto events_reply = server().get("/v1/audit-events", admin());
    for (const auto& event : events_reply.body["events"]) {
      if (event["action"].get<std::string>().starts_with(prefix) &&
          event["metadata"].value(key, "") == id) {
        ++count;
      }
    }
    return count;
  }
  // Returns the first quote still in draft. Finding none marks the test failed but doesn't stop
  // it.
  json waiting_quote() {
    const auto drafts_reply = server().get("/v1/office/drafts", viewer());
    for (const auto& draft : drafts_reply.body["drafts"]) {
      if (draft["kind"] == "quote" && draft["status"] == "draft") {
        return draft;
      }
    }
    ADD_FAILURE() << "no waiting quote";
    return json::object();
  }
};

void expect_one_winner(const std::vector<int>& statuses) {
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), kAtOnce - 1);
}

// The second round looks for a waiting quote again, since the first is decided by then, so the
// demo data needs at least two.
TEST_F(DecideOnce, AnOfficeDraftIsDecidedOnce) {
  struct Case {
    const char* name;
    // Which request decides what: approve, or reject on odd turns.
    bool mixed;
  };
  const Case cases[] = {{"the same approval", false}, {"approvals and rejections", true}};
  const std::string people[] = {admin(), approver()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json quote = waiting_quote();
    const std::string base = "/v1/office/drafts/" + quote["id"].get<std::string>();
    const auto statuses = at_once([&](int i) {
      // In the mixed round the four odd requests reject as the approver and the four even ones
      // approve as the admin.
      const bool reject = c.mixed && i % 2 == 1;
      return reject ? server().post(base + "/reject", nullptr, people[i % 2])
                    : server().post(base + "/approve",
                                    {{"content_digest", quote["content_digest"]}}, people[i % 2]);
    });
    expect_one_winner(statuses);
    // Either kind of decision may win the mixed round, so the two counts are added and must come
    // to one.
    EXPECT_EQ(decisions("office.approved", "draft_id", quote["id"]) +
                  decisions("office.rejected", "draft_id", quote["id"]),
              1);
  }
}

TEST_F(DecideOnce, AnApprovalIsDecidedOnce) {
  const json pending = approval_where(approver(), "pending");
  const std::string sam = approver();
  const auto statuses = at_once([&](int) {
    return server().post("/v1/approvals/" + pending["id"].get<std::string>() + "/approve",
                         {{"action_digest", pending["action_digest"]}}, sam);
  });
  expect_one_winner(statuses);
  EXPECT_EQ(decisions("approval.approved", "approval_id", pending["id"]), 1);
}

// Starts from a request that is already approved, so the race is over running it, not over
// deciding it.
TEST_F(DecideOnce, AnApprovedRequestRunsOnce) {
  const json approved = approval_where(approver(), "approved", false);
  const std::string sam = approver();
  const auto statuses = at_once([&](int) {
    return server().post("/v1/approvals/" + approved["id"].get<std::string>() + "/execute", nullptr,
                         sam);
  });
  expect_one_winner(statuses);
  EXPECT_EQ(decisions("action.executed", "approval_id", approved["id"]), 1);
}

}  // namespace
}  // namespace zavo::testing
