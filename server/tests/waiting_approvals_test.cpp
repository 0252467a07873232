// What still waits for a decision is read by its own queries (the phone notice's counts, whether a
// request of a kind already waits): they must agree with how the console shows each approval.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/data_schema.h"
#include "areas/approvals/approval_records.h"
#include "store/database.h"
#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

class WaitingApprovals : public ::testing::Test {
 protected:
  WaitingApprovals() : store_(store::Store::open(folder_.path() / "zavo.db")) {
    auto db = store_->writer();
    app::migrate_data(*db);
    db->execute_script(
        "INSERT INTO organizations (id, name, created_at) VALUES "
        "('org_a', 'Harbourside Plumbing', '2026-01-01T00:00:00Z'), "
        "('org_b', 'Kōwhai Electrical', '2026-01-01T00:00:00Z');");
  }

  // An approval made `hours_ago`, lasting a day.
  std::string add(std::string_view organization_id, json approval, int hours_ago) {
    auto db = store_->writer();
    return areas::approvals::insert_approval(*db, organization_id, std::move(approval),
                                             now_ - std::chrono::hours(hours_ago), 24)["id"];
  }

  static json draft() { return {{"draft", {{"contact_name", nullptr}, {"content", "Kia ora"}}}}; }
  static json start(std::string_view campaign_id) {
    return {{"action", {{"kind", "start_quen_campaign"}, {"campaign_id", campaign_id}}}};
  }

  std::string now_text() const { return store::iso_utc(now_); }

  TempFolder folder_;
  std::unique_ptr<store::Store> store_;
  const store::TimePoint now_ = store::now();
};

TEST_F(WaitingApprovals, OnlyThePendingWithinTheirTimeAreCountedByWhatTheyAskFor) {
  add("org_a", draft(), 1);
  add("org_a", draft(), 2);
  add("org_a", start("cmp_1"), 3);
  // Past its time, though nothing has written it expired yet.
  add("org_a", draft(), 30);
  add("org_a", json{{"status", "approved"}, {"draft", draft()["draft"]}}, 1);
  add("org_b", start("cmp_9"), 1);
  // A draft set to nothing is still a draft, as the console reads it.
  add("org_a", json{{"draft", nullptr}}, 1);

  auto db = store_->writer();
  const auto waiting = areas::approvals::count_waiting(*db, "org_a", now_text());
  EXPECT_EQ(waiting.drafts, 3);
  EXPECT_EQ(waiting.requests, 1);
  const auto none = areas::approvals::count_waiting(*db, "org_none", now_text());
  EXPECT_EQ(none.drafts + none.requests, 0);
}

TEST_F(WaitingApprovals, ARequestOfAKindWaitsUntilItIsDecidedOrRunsOutOfTime) {
  const auto waiting_campaigns = [&](std::string_view organization_id) {
    auto db = store_->writer();
    std::vector<std::string> campaigns;
    for (const auto& approval : areas::approvals::waiting_actions(
             *db, organization_id, "start_quen_campaign", now_text())) {
      campaigns.push_back(approval["action"]["campaign_id"]);
    }
    std::sort(campaigns.begin(), campaigns.end());
    return campaigns;
  };
  add("org_a", start("cmp_waiting"), 1);
  add("org_a", start("cmp_old"), 30);
  add("org_a", json{{"status", "rejected"}, {"action", start("cmp_no")["action"]}}, 1);
  add("org_a", json{{"action", {{"kind", "request_redteam_scan"}, {"target_id", "t1"}}}}, 1);
  add("org_a", draft(), 1);
  add("org_b", start("cmp_elsewhere"), 1);

  EXPECT_EQ(waiting_campaigns("org_a"), std::vector<std::string>{"cmp_waiting"});
  EXPECT_EQ(waiting_campaigns("org_b"), std::vector<std::string>{"cmp_elsewhere"});
}

}  // namespace
}  // namespace zavo::testing
