/*
 * Exercises the receptionist's own routes: leads, tasks, calls, campaigns and the overview that
 * sums them up. Most reads go through get as a viewer, changes are posted with the token of the
 * role under test, and the outcome is read back from the lists, the approvals and the audit log.
 * That also shows what a repeated or refused request leaves behind. Starting a campaign takes the
 * longest path: an operator asks, an approver approves that exact action, an admin runs it, and
 * the business's policy decides whether the campaign is set running.
 */
#include <algorithm>
#include <map>

#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

const std::string kHarbourside = "qb_" + std::string(demo::kHarbourside);
const std::string kRimu = "qb_" + std::string(demo::kRimuPhysio);

class QuenRoutes : public DemoServerTest {
 protected:
  // Signed in once each: every sign-in is an event in the log some tests read.
  void SetUp() override {
    DemoServerTest::SetUp();
    admin_ = admin();
    approver_ = approver();
    operator_token_ = operator_();
    viewer_ = viewer();
  }

  static std::string path(const std::string& rest, const std::string& business = kHarbourside) {
    return "/v1/products/quen/businesses/" + business + rest;
  }
  // Reads as the viewer, the role that gets 403 for the changes below, so each use also shows that
  // reading needs no more than that.
  json get(const std::string& rest) {
    const auto reply = server().get(path(rest), viewer_);
    EXPECT_EQ(reply.status, 200) << rest << ": " << reply.body.dump();
    return reply.body;
  }
  // Fetches the list anew on each call, so a test can ask again after a change. An unknown name
  // fails the test and gives an empty object, which lets the caller go on to its own checks.
  json campaign(const std::string& name) {
    const json campaigns = get("/campaigns")["campaigns"];
    for (const auto& campaign : campaigns) {
      if (campaign["name"] == name) {
        return campaign;
      }
    }
    ADD_FAILURE() << "no campaign " << name;
    return json::object();
  }
  std::vector<json> start_requests(const std::string& campaign_id, const std::string& status) {
    std::vector<json> found;
    const json approvals = server().get("/v1/approvals", viewer_).body["approvals"];
    for (const auto& approval : approvals) {
      // An approval may have no action, or an action without a campaign. contains comes first
      // because [] on a const json that lacks the key is undefined, and value() covers the missing
      // campaign id.
      if (approval.contains("action") &&
          approval["action"].value("campaign_id", "") == campaign_id &&
          approval["status"] == status) {
        found.push_back(approval);
      }
    }
    return found;
  }
  std::vector<json> events(const std::string& action) {
    std::vector<json> found;
    const json logged = server().get("/v1/audit-events", viewer_).body["events"];
    for (const auto& event : logged) {
      if (event["action"] == action) {
        found.push_back(event);
      }
    }
    return found;
  }

  std::string admin_, approver_, operator_token_, viewer_;
};

TEST_F(QuenRoutes, OnlyTheCallersOwnBusinessAnswers) {
  // Several rows name made-up leads and tasks and still get the message about the business, so the
  // business is checked before anything inside it. Asking as an admin rules out the role as the
  // cause.
  const struct {
    const char* method;
    std::string rest;
  } routes[] = {
      {"GET", "/overview"},
      {"GET", "/leads"},
      {"GET", "/calls"},
      {"GET", "/campaigns"},
      {"GET", "/frontdesk"},
      {"POST", "/leads/lead_x/stage"},
      {"POST", "/tasks/task_x"},
      {"POST", "/campaigns/qc_pilates_waitlist/stop"},
      {"POST", "/campaigns/qc_return_to_sport/request-start"},
      {"POST", "/frontdesk/approve"},
  };
  // Another business, one that doesn't exist, and the admin's own without its prefix. All three
  // get the same 404 and sentence, so the reply doesn't tell whether a business exists.
  for (const auto& business :
       {kRimu, std::string("qb_org_nowhere"), std::string(demo::kHarbourside)}) {
    for (const auto& route : routes) {
      const auto reply = server().send(route.method, path(route.rest, business),
                                       route.method == std::string("GET") ? "" : "{}", admin_);
      EXPECT_EQ(reply.status, 404) << route.method << " " << business << route.rest;
      EXPECT_EQ(reply.body["message"], "That business isn't one of yours.") << route.rest;
    }
  }
  // Rimu's own people reach Rimu, and no further.
  const auto hannah = token("usr_hannah", demo::kRimuPhysio);
  EXPECT_EQ(server().get(path("/overview", kRimu), hannah).status, 200);
  EXPECT_EQ(server().get(path("/overview", kHarbourside), hannah).status, 404);
}

TEST_F(QuenRoutes, WithoutAReceptionistAccountNoBusinessIsOwn) {
  ASSERT_EQ(server().post("/v1/products/quen/unlink", nullptr, admin_).status, 200);
  // The id is the same one that works in the other tests; what makes it the caller's own is the
  // linked account.
  const auto reply = server().get(path("/overview"), viewer_);
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body["message"], "That business isn't one of yours.");
}

TEST_F(QuenRoutes, OverviewFiguresAddUpWithTheLeadsAndCalls) {
  const json overview = get("/overview");
  const json leads = get("/leads");
  const json calls = get("/calls")["calls"];

  EXPECT_EQ(overview["days"], 7);
  std::map<std::string, int> by_stage;
  for (const auto& lead : leads["leads"]) {
    // A stage not seen yet starts at 0 in the map, so both this count and the lookups below work
    // without filling it first.
    ++by_stage[lead["stage"].get<std::string>()];
  }
  for (const auto& stage : leads["stages"]) {
    EXPECT_EQ(overview["pipeline"][stage.get<std::string>()], by_stage[stage.get<std::string>()])
        << stage;
    EXPECT_GT(by_stage[stage.get<std::string>()], 0) << "the demo has a lead in every stage";
  }
  EXPECT_EQ(overview["pipeline"].size(), 6u);

  // Practice calls (from the browser) are not the business's calls.
  int counted = 0;
  int wins = 0;
  for (const auto& call : calls) {
    if (call["channel"] == "browser") {
      continue;
    }
    ++counted;
    // The two comparisons joined by || are the condition, because ?: and += bind more loosely. Two
    // booked calls, one captured lead and one voicemail add up to 3.
    wins += call["outcome"] == "booked" || call["outcome"] == "lead_captured" ? 1 : 0;
  }
  EXPECT_EQ(overview["calls"], counted);
  EXPECT_EQ(overview["won"], wins);
  EXPECT_EQ(overview["wins"].size(), static_cast<std::size_t>(wins));
  for (const auto& win : overview["wins"]) {
    EXPECT_TRUE(win["outcome"] == "booked" || win["outcome"] == "lead_captured") << win;
  }
  ASSERT_GT(overview["connected"].get<int>(), 0);
  EXPECT_LT(overview["connected"].get<int>(), counted) << "a voicemail doesn't connect";
  // The rate is taken over connected calls and not over every call: 3 wins from 4 connected calls
  // and 2 voicemails is 0.75, not 0.5. The assertion above that some call connected keeps this
  // from dividing by zero.
  EXPECT_DOUBLE_EQ(overview["win_rate"].get<double>(),
                   static_cast<double>(wins) / overview["connected"].get<int>());
  EXPECT_GE(overview["minutes"].get<int>(), counted) << "every call takes at least a minute";

  // The demo's call backs: one overdue since yesterday, two due today, one later, one undated.
  const json& tasks = overview["tasks"];
  EXPECT_EQ(tasks["open"], leads["tasks"].size());
  EXPECT_EQ(tasks["overdue"], 1);
  EXPECT_EQ(tasks["due_today"], 2);
  // 1 overdue, 2 due today, 1 later and 1 undated make the 5.
  ASSERT_EQ(tasks["next"].size(), 5u);
  EXPECT_TRUE(tasks["next"].back()["due"].is_null()) << "undated tasks come last";
  // Stops before the last task, whose due is null and would make get<std::string>() throw. With 5
  // tasks it compares 0 with 1, 1 with 2 and 2 with 3.
  for (std::size_t i = 1; i + 1 < tasks["next"].size(); ++i) {
    EXPECT_LE(tasks["next"][i - 1]["due"].get<std::string>(),
              tasks["next"][i]["due"].get<std::string>());
  }

  EXPECT_EQ(overview["setup"]["total"], 6);
  EXPECT_EQ(overview["setup"]["done"], 5) << "all but the phone line";
  EXPECT_EQ(overview["setup"]["steps"][3]["title"], "Connect your phone line");
  EXPECT_EQ(overview["setup"]["steps"][3]["done"], false);
}

TEST_F(QuenRoutes, AnOverviewWithNoConnectedCallsHasNoWinRate) {
  DataFile file(data_.path());
  // There is no WHERE, so each stored call becomes a voicemail, the booked ones included. With
  // nothing connected the rate would be 0 divided by 0, so the overview gives null and not 0.
  ASSERT_EQ(file.run("UPDATE quen_calls SET data = json_set(data, '$.outcome', 'voicemail')"), "");
  const json overview = get("/overview");
  EXPECT_EQ(overview["connected"], 0);
  EXPECT_EQ(overview["won"], 0);
  EXPECT_TRUE(overview["win_rate"].is_null());
}

TEST_F(QuenRoutes, LeadStagesChangeOnlyToKnownStagesAndOnlyByOperators) {
  const json lead = get("/leads")["leads"][0];
  const std::string stage_path = path("/leads/" + lead["id"].get<std::string>() + "/stage");

  // The two good stages come first and the five bad ones after them, so the check below that the
  // lead is still "lost" also shows that the refusals changed nothing. "WON" is refused because
  // stages are matched with their case.
  const struct {
    json stage;
    int status;
  } cases[] = {
      {"won", 200},      {"lost", 200}, {"WON", 422},   {"", 422},
      {"archived", 422}, {3, 422},      {nullptr, 422},
  };
  for (const auto& c : cases) {
    const auto reply = server().post(stage_path, {{"stage", c.stage}}, operator_token_);
    EXPECT_EQ(reply.status, c.status) << c.stage;
    if (c.status == 200) {
      EXPECT_EQ(reply.body["stage"], c.stage);
    } else {
      EXPECT_EQ(reply.body["message"],
                "That isn't a stage a lead can be in: new, contacted, interested, booked, won or "
                "lost.");
    }
  }
  EXPECT_EQ(get("/leads")["leads"][0]["stage"], "lost") << "the last change stays";
  const auto moved = events("quen.lead.stage");
  ASSERT_EQ(moved.size(), 2u);
  for (const auto& event : moved) {
    const std::string sentence = event["sentence"];
    EXPECT_TRUE(sentence.ends_with(" to Won.") || sentence.ends_with(" to Lost.")) << sentence;
  }

  const auto by_viewer = server().post(stage_path, {{"stage", "new"}}, viewer_);
  EXPECT_EQ(by_viewer.status, 403);
  EXPECT_EQ(
      server().post(path("/leads/lead_missing/stage"), {{"stage", "new"}}, operator_token_).status,
      404);
}

TEST_F(QuenRoutes, ATaskMarkedDoneLeavesTheOpenLists) {
  const json before = get("/leads");
  const json task = before["tasks"][0];
  const std::string task_path = path("/tasks/" + task["id"].get<std::string>());

  // The task is open already, and still "open" is refused: this route marks tasks done and doesn't
  // reopen them.
  EXPECT_EQ(server().post(task_path, {{"status", "open"}}, operator_token_).status, 422);
  EXPECT_EQ(server().post(task_path, {{"status", "done"}}, viewer_).status, 403);
  const auto done = server().post(task_path, {{"status", "done"}}, operator_token_);
  ASSERT_EQ(done.status, 200) << done.body.dump();
  EXPECT_EQ(done.body, json::object());

  const json after = get("/leads");
  EXPECT_EQ(after["tasks"].size(), before["tasks"].size() - 1);
  for (const auto& open : after["tasks"]) {
    EXPECT_NE(open["id"], task["id"]);
  }
  // Each lead shows its own count of open tasks beside the task list, so the sum over the leads
  // has to drop by one as well.
  int open_before = 0;
  int open_after = 0;
  for (const auto& lead : before["leads"]) {
    open_before += lead["open_tasks"].get<int>();
  }
  for (const auto& lead : after["leads"]) {
    open_after += lead["open_tasks"].get<int>();
  }
  EXPECT_EQ(open_after, open_before - 1);
  EXPECT_EQ(get("/overview")["tasks"]["open"], after["tasks"].size());

  // Done twice is still done, and recorded once.
  EXPECT_EQ(server().post(task_path, {{"status", "done"}}, operator_token_).status, 200);
  EXPECT_EQ(events("quen.task.done").size(), 1u);
  EXPECT_EQ(
      server().post(path("/tasks/task_missing"), {{"status", "done"}}, operator_token_).status,
      404);
}

TEST_F(QuenRoutes, CallsComeNewestFirstAndOneShowsItsTranscript) {
  const json calls = get("/calls")["calls"];
  ASSERT_GE(calls.size(), 10u);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    // GE and not GT, because two calls may start at the same moment. The times are compared as
    // text.
    EXPECT_GE(calls[i - 1]["started"].get<std::string>(), calls[i]["started"].get<std::string>());
  }
  const auto booked = std::find_if(calls.begin(), calls.end(),
                                   [](const json& call) { return call["outcome"] == "booked"; });
  ASSERT_NE(booked, calls.end());
  const json detail = get("/calls/" + (*booked)["id"].get<std::string>());
  // Each field of the list's entry must come back with the same value in the detail, which adds
  // its own, such as the transcript.
  for (const auto& [key, value] : booked->items()) {
    EXPECT_EQ(detail[key], value) << key;
  }
  EXPECT_GT(detail["duration_secs"].get<int>(), 0);
  ASSERT_FALSE(detail["made"].empty());
  EXPECT_EQ(detail["made"][0]["kind"], "booking");
  ASSERT_GE(detail["transcript"].size(), 6u);
  for (const auto& line : detail["transcript"]) {
    EXPECT_TRUE(line["speaker"] == "caller" || line["speaker"] == "receptionist") << line;
    EXPECT_FALSE(line["text"].get<std::string>().empty());
  }
  EXPECT_EQ(server().get(path("/calls/qcall_missing"), viewer_).status, 404);
}

TEST_F(QuenRoutes, StoppingARunningCampaignIsRecordedOnce) {
  const json running = campaign("Quote follow-ups");
  ASSERT_TRUE(running["running"].get<bool>());
  EXPECT_GT(running["counts"]["calling"].get<int>(), 0);
  const std::string stop = path("/campaigns/" + running["id"].get<std::string>() + "/stop");

  EXPECT_EQ(server().post(stop, nullptr, viewer_).status, 403);
  // Both rounds must answer alike: stopping a stopped campaign is a success, not a conflict, and
  // the log still holds a single event.
  for (int i = 0; i < 2; ++i) {
    const auto reply = server().post(stop, nullptr, operator_token_);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body, (json{{"running", false}}));
  }
  EXPECT_FALSE(campaign("Quote follow-ups")["running"].get<bool>());
  EXPECT_EQ(events("quen.campaign.stopped").size(), 1u);
  EXPECT_EQ(server().post(path("/campaigns/qc_missing/stop"), nullptr, operator_token_).status,
            404);
}

TEST_F(QuenRoutes, AskingToStartACampaignMakesOnePendingApproval) {
  const json gas = campaign("Gas safety check reminders");
  const std::string id = gas["id"];
  ASSERT_FALSE(gas["running"].get<bool>());
  const std::string request = path("/campaigns/" + id + "/request-start");

  EXPECT_EQ(server().post(request, nullptr, viewer_).status, 403);
  const auto asked = server().post(request, nullptr, operator_token_);
  ASSERT_EQ(asked.status, 200) << asked.body.dump();
  // A second request while the first waits is a conflict, unlike a second stop, so the approver is
  // left with one question to answer.
  const auto again = server().post(request, nullptr, operator_token_);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["message"],
            "A request to start that campaign is already waiting for approval.");

  const auto pending = start_requests(id, "pending");
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["requested_by"], "Jordan Lee");
  // The approver decides on this action, so it must carry the campaign's name, goal and daily
  // limit just as the campaign list shows them.
  const json& action = pending[0]["action"];
  EXPECT_EQ(action["kind"], "start_quen_campaign");
  EXPECT_EQ(action["campaign_name"], gas["name"]);
  EXPECT_EQ(action["goal"], gas["goal"]);
  EXPECT_EQ(action["daily_limit"], gas["daily_limit"]);
  const auto asked_events = events("approval.requested");
  ASSERT_EQ(asked_events.size(), 1u);
  EXPECT_EQ(asked_events[0]["metadata"]["approval_id"], pending[0]["id"]);
  EXPECT_EQ(asked_events[0]["sentence"],
            "Jordan Lee asked to start the sales call campaign Gas safety check reminders.");

  const auto running =
      server().post(path("/campaigns/" + campaign("Quote follow-ups")["id"].get<std::string>() +
                         "/request-start"),
                    nullptr, operator_token_);
  EXPECT_EQ(running.status, 409);
  EXPECT_EQ(running.body["message"], "That campaign is already running.");
}

TEST_F(QuenRoutes, OnlyALiveRunOfAnApprovedStartSetsTheCampaignRunning) {
  const struct {
    const char* name;
    json live_actions;
    bool running_after;
  } cases[] = {
      {"inside ZAVO ONE", json::array(), false},
      {"live", json::array({"start_quen_campaign"}), true},
  };
  // Both rows use the same server and data, so their order counts. The first leaves the campaign
  // stopped and its approval used, which lets the second ask again; the other way round the second
  // request would get the 409 for a running campaign.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataFile file(data_.path());
    // This replaces the whole policy, so the other two settings are given as well. The mode is
    // test_outbox in both rows; whether live_actions lists the start is the one difference.
    ASSERT_EQ(file.run("UPDATE org_settings SET value = ?2 WHERE organization_id = ?1 AND key = "
                       "'policy'",
                       {std::string(demo::kHarbourside), json{{"execution_mode", "test_outbox"},
                                                              {"live_actions", c.live_actions},
                                                              {"approval_ttl_hours", 24}}
                                                             .dump()}),
              "");
    const std::string id = campaign("Gas safety check reminders")["id"];
    ASSERT_EQ(
        server().post(path("/campaigns/" + id + "/request-start"), nullptr, operator_token_).status,
        200);
    const json approval = start_requests(id, "pending").at(0);
    const std::string base = "/v1/approvals/" + approval["id"].get<std::string>();
    // The digest read from the approval is sent back with the decision, tying it to the action
    // that was shown.
    ASSERT_EQ(
        server()
            .post(base + "/approve", {{"action_digest", approval["action_digest"]}}, approver_)
            .status,
        200);
    const auto ran = server().post(base + "/execute", nullptr, admin_);
    ASSERT_EQ(ran.status, 200) << ran.body.dump();
    // Both runs answer 200, so the status alone doesn't tell them apart. The campaign changes just
    // in the row that lists the action as live.
    EXPECT_EQ(campaign("Gas safety check reminders")["running"], c.running_after);
  }
}

}  // namespace
}  // namespace zavo::testing
