#include <gtest/gtest.h>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

class TodayCounts : public DemoServerTest {
 protected:
  // What the Approvals page shows waiting: pending approvals and undecided office drafts.
  std::size_t waiting_on_the_approvals_page() {
    std::size_t count = 0;
    const json approvals = server().get("/v1/approvals", viewer()).body["approvals"];
    for (const auto& approval : approvals) {
      count += approval["status"] == "pending" ? 1 : 0;
    }
    for (const auto& draft : drafts()) {
      count += draft["status"] == "draft" ? 1 : 0;
    }
    return count;
  }
  json drafts() { return server().get("/v1/office/drafts", viewer()).body["drafts"]; }
  static int stage(const json& today, const char* name) {
    for (const auto& entry : today["pipeline"]) {
      if (entry["stage"] == name) {
        return entry["count"];
      }
    }
    ADD_FAILURE() << "no stage " << name;
    return -1;
  }
};

TEST_F(TodayCounts, EveryWaitingNumberCountsWhatItsLabelSays) {
  const auto check = [&](const char* moment) {
    SCOPED_TRACE(moment);
    const json today = server().get("/v1/today", viewer()).body;
    const std::size_t waiting = waiting_on_the_approvals_page();
    ASSERT_GT(waiting, today["queue_total"].get<std::size_t>())
        << "the demo has requests besides follow-ups waiting";
    EXPECT_EQ(today["waiting"], waiting) << "the day's number is the Approvals page's";
    EXPECT_EQ(stage(today, "waiting"), today["queue_total"]) << "the flow counts follow-ups";
    EXPECT_EQ(today["next_action"]["target"], "approve") << "the Approvals page shows them all";
    EXPECT_EQ(today["next_action"]["label"],
              "Review " + std::to_string(waiting) + " waiting items");
    const std::string finding = today["finding"];
    EXPECT_TRUE(finding.ends_with(" " + std::to_string(waiting) + " items wait for your OK."))
        << finding;
  };
  check("as the demo starts");

  // Deciding an office draft takes it off every count that holds it.
  json undecided;
  for (const auto& draft : drafts()) {
    if (draft["status"] == "draft" &&
        draft.value("safety", json::object()).value("verdict", "") != "hold") {
      undecided = draft;
      break;
    }
  }
  ASSERT_TRUE(undecided.is_object());
  const auto rejected =
      server().post("/v1/office/drafts/" + undecided["id"].get<std::string>() + "/reject",
                    {{"reason", "Not this week"}}, approver());
  ASSERT_EQ(rejected.status, 200) << rejected.body.dump();
  check("after an office draft is decided");
}

}  // namespace
}  // namespace zavo::testing
