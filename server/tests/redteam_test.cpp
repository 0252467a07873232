#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <utility>
#include <vector>

#include "support/data_file.h"
#include "support/demo_fixture.h"
#include "support/dns_stand_in.h"

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The get() helper adds this prefix itself; paths handed straight to server() must already carry
// it.
constexpr const char* kBase = "/v1/products/redteam";
// The demo data's three engagements are active, completed and stopped, in the order of these
// names. Tests know them by name and engagement_id() turns the name into the stored id.
constexpr const char* kWebsiteCheck = "Website check 2026";
constexpr const char* kBookingForm = "Booking form check";
constexpr const char* kStaffPortal = "Staff portal test";
constexpr const char* kPaused =
    "This business is paused, so nothing new can start. An admin can resume it in Safety.";

// Changes to an engagement's stored record: a JSON path and its new value.
using Changes = std::vector<std::pair<const char*, json>>;

// Harbourside's demo data, with DNS asked only of a stand-in the test controls.
class RedTeam : public DemoServerTest {
 protected:
  void SetUp() override {
    settings::ServerSettings settings;
    settings.dns.nameserver = dns_.address();
    settings.dns.timeout = 2000ms;
    server_ = std::make_unique<TestServer>(data_.path(), settings);
    // Signed in once: every sign-in is an event in the log some tests read.
    admin_ = admin();
  }

  // A status other than 200 is recorded as a failure but doesn't end the test. The body comes back
  // either way, and a key missing from an error object then reads as null, so a loop over it runs
  // zero times.
  json get(const std::string& path) {
    const auto reply = server().get(kBase + path, admin_);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body.dump();
    return reply.body;
  }
  // The first engagement with the name wins. An unknown name records a failure and gives an empty
  // id, so the caller carries on with a path that lacks one.
  std::string engagement_id(const std::string& name) {
    const json listed = get("/engagements")["engagements"];
    for (const auto& engagement : listed) {
      if (engagement["name"] == name) {
        return engagement["id"];
      }
    }
    ADD_FAILURE() << "no engagement " << name << " in " << listed.dump();
    return "";
  }
  // Makes two requests, the list for the id and then the engagement itself, whose reply holds the
  // targets. It reads afresh on each call, so it shows what change() or put_back() has just
  // written.
  json engagement(const std::string& name) { return get("/engagements/" + engagement_id(name)); }
  // Works on an engagement already fetched, so several targets can be read from one reply. A
  // missing target records a failure and gives an empty object; taking its id as a string, as
  // target_path() does, then throws.
  static json target_of(const json& engagement, const std::string& value) {
    for (const auto& target : engagement["targets"]) {
      if (target["value"] == value) {
        return target;
      }
    }
    ADD_FAILURE() << "no target " << value << " in " << engagement.dump();
    return json::object();
  }
  // Builds the full path of an action on one target, prefix included, ending in a verb such as
  // "verify". It reads the engagement to find both ids, so calling it costs two GET requests
  // before the action is sent.
  std::string target_path(const std::string& engagement_name, const std::string& value,
                          const std::string& verb) {
    const json found = engagement(engagement_name);
    return std::string(kBase) + "/engagements/" + found["id"].get<std::string>() + "/targets/" +
           target_of(found, value)["id"].get<std::string>() + "/" + verb;
  }
  // The test type is a JSON value rather than a string so that cases can also send null or a
  // number.
  JsonReply request_scan(const std::string& engagement_name, const std::string& value,
                         const json& test_type) {
    return server().post(target_path(engagement_name, value, "request-scan"),
                         {{"test_type", test_type}}, admin_);
  }
  // The approvals list mixes every kind of request, so this keeps the Red Team ones with the given
  // status, in the order the server lists them.
  std::vector<json> scan_requests(const std::string& status) {
    std::vector<json> found;
    const json approvals = server().get("/v1/approvals", admin_).body["approvals"];
    for (const auto& approval : approvals) {
      // The check for "action" has to come first: the approval is const here, and reading a
      // missing key of a const JSON object is not allowed.
      if (approval.contains("action") && approval["action"]["kind"] == "request_redteam_scan" &&
          approval["status"] == status) {
        found.push_back(approval);
      }
    }
    return found;
  }
  // Keeps the order of the log, which the tests rely on: they take element 0 as the event just
  // written, so the log has to list the newest first.
  std::vector<json> events(const std::string& action) {
    std::vector<json> found;
    const json logged = server().get("/v1/audit-events", admin_).body["events"];
    for (const auto& event : logged) {
      if (event["action"] == action) {
        found.push_back(event);
      }
    }
    return found;
  }

  // Each value travels as JSON text and json(?3) turns it back into a JSON value: a list is stored
  // as a list, and nullptr as a JSON null with its key kept. Without json() they would be stored
  // as plain strings. An empty list of changes writes nothing. A failed ASSERT here leaves this
  // helper, not the test that called it.
  void change(const std::string& engagement_name, const Changes& changes) {
    const std::string id = engagement_id(engagement_name);
    DataFile file(data_.path());
    for (const auto& [path, value] : changes) {
      ASSERT_EQ(file.run("UPDATE redteam_engagements SET data = json_set(data, ?2, json(?3)) "
                         "WHERE id = ?1",
                         {id, path, value.dump()}),
                "");
    }
  }
  // Every engagement as stored, for putting back after a case changed one.
  std::vector<std::pair<std::string, std::string>> stored_engagements() {
    DataFile file(data_.path());
    std::vector<std::pair<std::string, std::string>> stored;
    for (const auto& id : file.column("SELECT id FROM redteam_engagements ORDER BY id")) {
      // column() gives a list of values, so the one row with this id is its first element; at(0)
      // throws if there is none.
      stored.emplace_back(
          id, file.column("SELECT data FROM redteam_engagements WHERE id = ?1", {id}).at(0));
    }
    return stored;
  }
  // Writes whole documents back, so it undoes change() and also a verification the server stored
  // in the engagement. It doesn't touch approvals, audit events or a pause, so a case must allow
  // for those itself.
  void put_back(const std::vector<std::pair<std::string, std::string>>& stored) {
    DataFile file(data_.path());
    for (const auto& [id, data] : stored) {
      ASSERT_EQ(file.run("UPDATE redteam_engagements SET data = ?2 WHERE id = ?1", {id, data}), "");
    }
  }

  // Shared by all the cases of a test: its records, its mode and its count of questions stay until
  // the test changes them.
  DnsStandIn dns_;
  // Sent with the helpers' requests; the audit sentences and "requested_by" name this person.
  std::string admin_;
};

TEST_F(RedTeam, ListsActiveEngagementsFirstThenTheNewestWithTheirTargets) {
  struct Row {
    const char* name;
    const char* status;
    int verified;
    int targets;
  };
  // The stopped and the completed engagement come after the active one by age, not by status. Of
  // the first one's three targets, the shop is the one not yet verified.
  const Row expected[] = {
      {kWebsiteCheck, "active", 2, 3},
      {kStaffPortal, "stopped", 0, 1},
      {kBookingForm, "completed", 1, 1},
  };
  const json listed = get("/engagements")["engagements"];
  // Must stop the test on a mismatch, because the loop below uses the same index into both lists.
  ASSERT_EQ(listed.size(), std::size(expected)) << listed.dump();
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(listed[i]["name"], expected[i].name);
    EXPECT_EQ(listed[i]["status"], expected[i].status);
    EXPECT_EQ(listed[i]["client_name"], "Harbourside Plumbing & Gas");
    EXPECT_EQ(listed[i]["verified_target_count"], expected[i].verified);
    EXPECT_EQ(listed[i]["target_count"], expected[i].targets);
  }
}

TEST_F(RedTeam, AnEngagementIsRunnableOnlyWhileActiveAndInsideItsDates) {
  struct Case {
    const char* name;
    const char* engagement;
    Changes changes;
    bool runnable;
  };
  // Each changed case breaks one condition of the active engagement and leaves the others alone.
  // The years 2099 and 2020 keep "not started" and "ended" true whatever the clock says. The first
  // case changes nothing, so it needs the demo engagement's own dates to cover the day of the run.
  const std::vector<Case> cases = {
      {"active and under way", kWebsiteCheck, {}, true},
      {"completed", kBookingForm, {}, false},
      {"stopped", kStaffPortal, {}, false},
      {"active but not started", kWebsiteCheck, {{"$.starts_at", "2099-03-02T11:00:00Z"}}, false},
      {"active but ended", kWebsiteCheck, {{"$.ends_at", "2020-01-01T11:00:00Z"}}, false},
      {"active without dates", kWebsiteCheck, {{"$.starts_at", nullptr}}, false},
  };
  // Read before the first change, so each put_back() returns to the demo data and not to an
  // earlier case's edits.
  const auto stored = stored_engagements();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    change(c.engagement, c.changes);
    EXPECT_EQ(engagement(c.engagement)["runnable"], c.runnable);
    put_back(stored);
  }
}

TEST_F(RedTeam, AnEngagementShowsItsAgreementAndTheRecordThatProvesEachTarget) {
  const json website = engagement(kWebsiteCheck);
  EXPECT_EQ(website["status"], "active");
  EXPECT_EQ(website["client_name"], "Harbourside Plumbing & Gas");
  EXPECT_EQ(website["authorised_by_name"], "Mere Tawhiri");
  EXPECT_EQ(website["authorisation_reference"], "HPG-RT-2026-01");
  // JSON lists compare element by element, so the order of the tests matters here as well as which
  // ones are listed.
  EXPECT_EQ(website["allowed_tests"],
            json({"tls_config", "web_security", "dns_email_health", "content_exposure"}));
  EXPECT_EQ(website["active_testing_authorised"], false);
  EXPECT_TRUE(website["stopped_reason"].is_null());
  // The times are ISO 8601 text in one format, so comparing the strings compares the times.
  EXPECT_LT(website["starts_at"].get<std::string>(), website["ends_at"].get<std::string>());

  struct Row {
    const char* value;
    bool verified;
  };
  const Row rows[] = {{"harbourside.example.nz", true},
                      {"www.harbourside.example.nz", true},
                      {"shop.harbourside.example.nz", false}};
  // The published value is the fixed prefix followed by 32 lower-case hex digits. regex_match
  // needs the whole string to fit, so anything before or after them fails.
  const std::regex token("zavo-redteam-verify=[0-9a-f]{32}");
  std::set<std::string> values;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    const json target = target_of(website, row.value);
    EXPECT_EQ(target["verified"], row.verified);
    // The time of proof is text exactly when the target is verified; an unverified target may not
    // show one.
    EXPECT_EQ(target["verified_at"].is_string(), row.verified);
    EXPECT_EQ(target["txt_name"], std::string("_zavo-redteam.") + row.value);
    EXPECT_TRUE(std::regex_match(target["txt_value"].get<std::string>(), token))
        << target["txt_value"];
    // The token reaches the page as part of txt_value and must not appear again as a field of its
    // own.
    EXPECT_FALSE(target.contains("verification_token"));
    // The set drops duplicates: if two of the three targets shared a value it would hold two
    // entries and the size check below would fail.
    values.insert(target["txt_value"].get<std::string>());
  }
  EXPECT_EQ(values.size(), std::size(rows)) << "every target has a token of its own";

  const json portal = engagement(kStaffPortal);
  EXPECT_EQ(portal["stopped_reason"], "Paused by Mere while the portal moves to a new host.");
  const json booking = engagement(kBookingForm);
  EXPECT_EQ(booking["allowed_tests"], json({"active_web_probes"}));
  EXPECT_EQ(booking["active_testing_authorised"], true);

  // Goes through server() because get() would record a failure for anything but 200.
  const auto missing = server().get(std::string(kBase) + "/engagements/rte_nowhere", admin_);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["message"], "That engagement couldn't be found.");
}

TEST_F(RedTeam, TestResultsAreListedNewestFirstAndShowTheWorstFindingsFirst) {
  const json scans = get("/scans")["scans"];
  // Stops the test here on a mismatch: below, the scans are indexed against the rows and picked by
  // position, the TLS one at 2 and the failed one at 3.
  ASSERT_EQ(scans.size(), 4u) << scans.dump();
  struct Row {
    const char* test_type;
    const char* target_value;
    std::vector<int> by_severity;  // critical, high, medium, low, info
  };
  const Row rows[] = {
      {"dns_email_health", "harbourside.example.nz", {0, 0, 0, 0, 0}},
      {"web_security", "www.harbourside.example.nz", {0, 0, 1, 1, 0}},
      {"tls_config", "harbourside.example.nz", {1, 1, 1, 1, 1}},
      {"active_web_probes", "bookings.harbourside.example.nz", {0, 0, 0, 0, 0}},
  };
  // The same order as the numbers in by_severity, so index s means the same severity in both. It
  // is also the order the findings must be shown in.
  const char* severities[] = {"critical", "high", "medium", "low", "info"};
  for (std::size_t i = 0; i < scans.size(); ++i) {
    SCOPED_TRACE(rows[i].test_type);
    EXPECT_EQ(scans[i]["test_type"], rows[i].test_type);
    EXPECT_EQ(scans[i]["target_value"], rows[i].target_value);
    for (std::size_t s = 0; s < std::size(severities); ++s) {
      EXPECT_EQ(scans[i]["by_severity"][severities[s]], rows[i].by_severity[s]) << severities[s];
    }
    // The first scan has no newer neighbour, and with an unsigned index i - 1 would wrap round at
    // 0.
    if (i > 0) {
      // Strictly greater, so two scans with the same creation time would fail too.
      EXPECT_GT(scans[i - 1]["created_at"].get<std::string>(),
                scans[i]["created_at"].get<std::string>());
    }
  }

  // Stored in the order found (low, critical, info, high, medium); shown worst first.
  const json tls = get("/scans/" + scans[2]["id"].get<std::string>());
  EXPECT_EQ(tls["status"], "completed");
  EXPECT_TRUE(tls["error"].is_null());
  // One finding of each severity, so finding s must have severity s for the list to run from
  // critical to info.
  ASSERT_EQ(tls["findings"].size(), std::size(severities));
  for (std::size_t s = 0; s < std::size(severities); ++s) {
    const json& finding = tls["findings"][s];
    EXPECT_EQ(finding["severity"], severities[s]);
    for (const char* field : {"id", "title", "description", "recommendation"}) {
      // The type is checked first because get<std::string>() throws on a null or missing field.
      EXPECT_TRUE(finding[field].is_string() && !finding[field].get<std::string>().empty())
          << field << " of " << finding.dump();
    }
  }

  // A failed scan carries its reason in "error" and still has a findings list, empty rather than
  // null.
  const json failed = get("/scans/" + scans[3]["id"].get<std::string>());
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_EQ(failed["error"],
            "The booking form stopped answering, so the test was stopped early. Nothing was "
            "changed.");
  EXPECT_EQ(failed["findings"], json::array());

  const auto missing = server().get(std::string(kBase) + "/scans/rts_nowhere", admin_);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["message"], "That test result couldn't be found.");
}

TEST_F(RedTeam, ATestIsOnlyAskedForWhenEveryRuleOfTheEngagementAllowsIt) {
  // Each case should break a single rule, so that the exact message shows which rule refused it. A
  // 409 is about the state of the engagement, target or queue, a 422 about the test asked for, and
  // a 423 about the paused business.
  struct Case {
    const char* name;
    const char* engagement;
    const char* target;
    json test_type;
    // Made to the case's engagement before asking and undone after.
    Changes changes;
    // A pause belongs to the business, not to the engagement's record, so it is set and lifted
    // through the admin routes instead of through changes.
    bool paused;
    int status;
    std::string message;
  };
  const std::string kNotActive = "That engagement isn't active, so no test can be asked for.";
  // The cases expecting this first put the test in allowed_tests. Otherwise the refusal would be
  // that the test isn't allowed in the engagement, and the missing authorisation would go
  // unchecked.
  const std::string kNoActiveTesting = "This engagement doesn't authorise active testing.";
  const std::string kNoSuchTest = "Choose one of Red Team's tests.";
  // The ended engagement shows the day shift as well: 31 Dec 10:30 UTC is 23:30 the same day in
  // New Zealand, 13 hours ahead, while 1 Jan 11:00 UTC is midnight and so 2 Jan. The year is given
  // twice when the two differ and once when they match. The "already waiting" case makes no
  // changes, because the demo data itself holds a pending tls_config request for that target.
  const std::vector<Case> cases = {
      {"an unverified target",
       kWebsiteCheck,
       "shop.harbourside.example.nz",
       "tls_config",
       {},
       false,
       409,
       "Ownership of shop.harbourside.example.nz isn't verified yet. Publish its TXT record and "
       "verify it first."},
      // Both days in New Zealand time: 2 Mar 11:00 UTC is 3 Mar in NZDT, 30 Apr 11:59 UTC still
      // 30 Apr in NZST.
      {"an engagement that hasn't started",
       kWebsiteCheck,
       "harbourside.example.nz",
       "web_security",
       {{"$.starts_at", "2099-03-02T11:00:00Z"}, {"$.ends_at", "2099-04-30T11:59:59Z"}},
       false,
       409,
       "That engagement runs from 3 Mar to 30 Apr 2099. Tests can only be asked for inside those "
       "dates."},
      {"an engagement that has ended",
       kWebsiteCheck,
       "harbourside.example.nz",
       "web_security",
       {{"$.starts_at", "2019-12-31T10:30:00Z"}, {"$.ends_at", "2020-01-01T11:00:00Z"}},
       false,
       409,
       "That engagement runs from 31 Dec 2019 to 2 Jan 2020. Tests can only be asked for inside "
       "those dates."},
      {"an engagement without dates",
       kWebsiteCheck,
       "harbourside.example.nz",
       "web_security",
       {{"$.ends_at", nullptr}},
       false,
       409,
       "That engagement has no dates yet, so no test can be asked for."},
      {"a test the engagement doesn't allow",
       kWebsiteCheck,
       "harbourside.example.nz",
       "external_exposure",
       {},
       false,
       422,
       "That test isn't allowed in this engagement."},
      {"active web probes without active testing",
       kWebsiteCheck,
       "harbourside.example.nz",
       "active_web_probes",
       {{"$.allowed_tests", {"tls_config", "active_web_probes"}}},
       false,
       422,
       kNoActiveTesting},
      {"default credentials without active testing",
       kWebsiteCheck,
       "harbourside.example.nz",
       "active_default_credentials",
       {{"$.allowed_tests", {"active_default_credentials"}}},
       false,
       422,
       kNoActiveTesting},
      {"known vulnerabilities without active testing",
       kWebsiteCheck,
       "harbourside.example.nz",
       "known_vulnerabilities",
       {{"$.allowed_tests", {"known_vulnerabilities"}}},
       false,
       422,
       kNoActiveTesting},
      {"a stopped engagement",
       kStaffPortal,
       "portal.harbourside.example.nz",
       "external_exposure",
       {},
       false,
       409,
       kNotActive},
      {"a completed engagement",
       kBookingForm,
       "bookings.harbourside.example.nz",
       "active_web_probes",
       {},
       false,
       409,
       kNotActive},
      {"a draft engagement",
       kWebsiteCheck,
       "harbourside.example.nz",
       "web_security",
       {{"$.status", "draft"}},
       false,
       409,
       kNotActive},
      {"the same test of the same target already waiting",
       kWebsiteCheck,
       "harbourside.example.nz",
       "tls_config",
       {},
       false,
       409,
       "A request for that test is already waiting for approval."},
      {"a paused business",
       kWebsiteCheck,
       "harbourside.example.nz",
       "web_security",
       {},
       true,
       423,
       kPaused},
      {"a test Red Team doesn't offer",
       kWebsiteCheck,
       "harbourside.example.nz",
       "port_scan",
       {},
       false,
       422,
       kNoSuchTest},
      {"no test named",
       kWebsiteCheck,
       "harbourside.example.nz",
       nullptr,
       {},
       false,
       422,
       kNoSuchTest},
      {"a test named by number",
       kWebsiteCheck,
       "harbourside.example.nz",
       5,
       {},
       false,
       422,
       kNoSuchTest},
  };
  const auto stored = stored_engagements();
  // Counted rather than assumed to be zero, since the demo data already has a request waiting.
  const auto waiting = scan_requests("pending").size();
  const auto asked = events("approval.requested").size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The change must be in place before the request, which is judged on the record as stored at
    // that moment.
    change(c.engagement, c.changes);
    if (c.paused) {
      ASSERT_EQ(server().post("/v1/admin/pause", {{"reason", "Quiet week"}}, admin_).status, 200);
    }
    const auto reply = request_scan(c.engagement, c.target, c.test_type);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    EXPECT_EQ(reply.body["message"], c.message);
    // A refusal must leave nothing behind: neither a new pending approval nor an event saying one
    // was asked for.
    EXPECT_EQ(scan_requests("pending").size(), waiting);
    EXPECT_EQ(events("approval.requested").size(), asked);
    if (c.paused) {
      // Without this the business would still be paused for the cases that follow, which expect
      // refusals of their own.
      ASSERT_EQ(server().post("/v1/admin/resume", nullptr, admin_).status, 200);
    }
    put_back(stored);
  }
}

TEST_F(RedTeam, AnUnknownEngagementOrTargetIsNotFound) {
  const json website = engagement(kWebsiteCheck);
  const json booking = engagement(kBookingForm);
  const std::string website_id = website["id"];
  const std::string site_target = target_of(website, "harbourside.example.nz")["id"];
  const std::string booking_target = target_of(booking, "bookings.harbourside.example.nz")["id"];
  struct Case {
    const char* name;
    std::string engagement;
    std::string target;
    const char* message;
  };
  // Each case has one wrong part. The last uses a target that does exist, but under the booking
  // engagement, so looking a target up by its id alone would wrongly find it.
  const Case cases[] = {
      {"an unknown engagement", "rte_nowhere", site_target, "That engagement couldn't be found."},
      {"an unknown target", website_id, "rtt_nowhere",
       "That target isn't part of this engagement."},
      {"another engagement's target", website_id, booking_target,
       "That target isn't part of this engagement."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both actions must look up the engagement and target in the same way, so the same ids give
    // the same 404 and message for each.
    for (const char* verb : {"request-scan", "verify"}) {
      SCOPED_TRACE(verb);
      const auto reply = server().post(
          std::string(kBase) + "/engagements/" + c.engagement + "/targets/" + c.target + "/" + verb,
          {{"test_type", "tls_config"}}, admin_);
      EXPECT_EQ(reply.status, 404) << reply.body.dump();
      EXPECT_EQ(reply.body["message"], c.message);
    }
  }
}

TEST_F(RedTeam, AnAcceptedRequestWaitsAsOneApprovalThatSaysWhatWouldBeTested) {
  struct Case {
    const char* name;
    const char* target;
    const char* test_type;
    Changes changes;
    // The flag the approval must carry, so whoever decides can see that the test is an active one.
    bool active;
  };
  // No two cases share a target and test, nor repeat the demo's waiting tls_config request.
  // Accepted requests stay pending after put_back(), so a repeated pair would be refused with 409.
  const std::vector<Case> cases = {
      {"a passive test", "harbourside.example.nz", "web_security", {}, false},
      {"active web probes, authorised",
       "www.harbourside.example.nz",
       "active_web_probes",
       {{"$.allowed_tests", {"tls_config", "active_web_probes"}},
        {"$.active_testing_authorised", true}},
       true},
      {"known vulnerabilities, authorised",
       "harbourside.example.nz",
       "known_vulnerabilities",
       {{"$.allowed_tests", {"known_vulnerabilities"}}, {"$.active_testing_authorised", true}},
       true},
  };
  const auto stored = stored_engagements();
  // Read before any change, which is fine because just its ids are used below and the changes
  // don't touch those.
  const json website = engagement(kWebsiteCheck);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    change(kWebsiteCheck, c.changes);
    const auto before = scan_requests("pending");
    const auto reply = request_scan(kWebsiteCheck, c.target, c.test_type);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body, json::object());

    // The new approval is found by its id not being in the earlier list, so the check doesn't
    // depend on where the server puts it.
    std::vector<json> added;
    for (const auto& approval : scan_requests("pending")) {
      if (std::none_of(before.begin(), before.end(),
                       [&](const json& old) { return old["id"] == approval["id"]; })) {
        added.push_back(approval);
      }
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["requested_by"], "Mere Tawhiri");
    // Compares the whole object, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(added[0]["action"], json({{"kind", "request_redteam_scan"},
                                        {"engagement_id", website["id"]},
                                        {"target_id", target_of(website, c.target)["id"]},
                                        {"target_value", c.target},
                                        {"engagement_name", kWebsiteCheck},
                                        {"test_type", c.test_type},
                                        {"active", c.active}}));
    const auto asked = events("approval.requested");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["sentence"],
              std::string("Mere Tawhiri asked for a Red Team test of ") + c.target + ".");
    EXPECT_EQ(asked[0]["metadata"]["approval_id"], added[0]["id"]);

    // Asked again before put_back(), while the engagement still allows the test. After it,
    // active_web_probes would be refused for not being in allowed_tests, and the check for a
    // duplicate wouldn't be reached.
    const auto again = request_scan(kWebsiteCheck, c.target, c.test_type);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body["message"], "A request for that test is already waiting for approval.");
    put_back(stored);
  }
}

// Nothing is ever scanned from here: running an approved request only records that it ran.
TEST_F(RedTeam, RunningAnApprovedRequestRecordsItAndTestsNothing) {
  ASSERT_EQ(request_scan(kWebsiteCheck, "www.harbourside.example.nz", "web_security").status, 200);
  json request;
  // The target tells this request from the demo's waiting one, which is for
  // harbourside.example.nz.
  for (const auto& approval : scan_requests("pending")) {
    if (approval["action"]["target_value"] == "www.harbourside.example.nz") {
      request = approval;
    }
  }
  // Still null if no request matched, in which case there is nothing to approve and the test
  // stops.
  ASSERT_TRUE(request.is_object());
  // Taken after the request and before the approval, so a difference later can come only from
  // approving or running it.
  const json engagements_before = get("/engagements");
  const json website_before = engagement(kWebsiteCheck);
  const json scans_before = get("/scans");
  const auto questions_before = dns_.questions();

  const std::string path = "/v1/approvals/" + request["id"].get<std::string>();
  // The digest read with the request goes back with the approval, which ties the decision to the
  // action as it was shown.
  ASSERT_EQ(server()
                .post(path + "/approve", {{"action_digest", request["action_digest"]}}, approver())
                .status,
            200);
  const auto ran = server().post(path + "/execute", nullptr, admin_);
  ASSERT_EQ(ran.status, 200) << ran.body.dump();
  EXPECT_EQ(ran.body["execution"]["mode"], "test_outbox");
  EXPECT_EQ(ran.body["approval"]["status"], "consumed");

  // Whole replies are compared, so a new scan, a changed status or a moved date would show up.
  EXPECT_EQ(get("/engagements"), engagements_before);
  EXPECT_EQ(engagement(kWebsiteCheck), website_before);
  EXPECT_EQ(get("/scans"), scans_before);
  EXPECT_EQ(dns_.questions(), questions_before);
  const auto executed = events("action.executed");
  ASSERT_FALSE(executed.empty());
  EXPECT_EQ(executed[0]["sentence"],
            "Mere Tawhiri ran a Red Team test of www.harbourside.example.nz inside ZAVO ONE. "
            "Nothing was sent.");
}

TEST_F(RedTeam, OnlyAnAdminOfABusinessWithRedTeamLinkedGetsIn) {
  const json website = engagement(kWebsiteCheck);
  // The shop is chosen because it isn't verified: a verify that got past the access check would
  // ask DNS and raise the count checked at the end. An already verified target would not.
  const std::string target_base =
      std::string(kBase) + "/engagements/" + website["id"].get<std::string>() + "/targets/" +
      target_of(website, "shop.harbourside.example.nz")["id"].get<std::string>();
  const std::string scan = get("/scans")["scans"][0]["id"];
  struct Route {
    const char* method;
    std::string path;
  };
  // The paths hold real ids, so a refusal can't be mistaken for a 404.
  const Route routes[] = {
      {"GET", std::string(kBase) + "/engagements"},
      {"GET", std::string(kBase) + "/engagements/" + website["id"].get<std::string>()},
      {"POST", target_base + "/request-scan"},
      {"POST", target_base + "/verify"},
      {"GET", std::string(kBase) + "/scans"},
      {"GET", std::string(kBase) + "/scans/" + scan},
  };
  struct Caller {
    const char* name;
    std::string token;
    int status;
    const char* message;
  };
  // The admin of the other business has the right role and so gets as far as the check for the
  // product link, hence 409 and not 403. An empty token means not signed in, and a null message
  // means its wording isn't checked.
  const Caller callers[] = {
      {"an approver", approver(), 403, "Only an admin can do that."},
      {"an operator", operator_(), 403, "Only an admin can do that."},
      {"a viewer", viewer(), 403, "Only an admin can do that."},
      {"an admin of a business without Red Team", token("usr_hannah", demo::kRimuPhysio), 409,
       "Red Team isn't linked to this business."},
      {"nobody signed in", "", 401, nullptr},
  };
  const auto waiting = scan_requests("pending").size();
  const auto questions = dns_.questions();
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.name);
    for (const auto& route : routes) {
      SCOPED_TRACE(route.path);
      // One side is made a std::string because comparing two const char* would compare addresses,
      // not text.
      const auto reply = server().send(
          route.method, route.path,
          route.method == std::string("POST") ? R"({"test_type":"tls_config"})" : "", caller.token);
      EXPECT_EQ(reply.status, caller.status) << reply.body.dump();
      if (caller.message != nullptr) {
        EXPECT_EQ(reply.body["message"], caller.message);
      }
      // A refusal must not carry any of the data the route would have returned.
      EXPECT_FALSE(reply.body.contains("engagements") || reply.body.contains("scans") ||
                   reply.body.contains("targets") || reply.body.contains("findings"));
    }
  }
  EXPECT_EQ(scan_requests("pending").size(), waiting);
  EXPECT_EQ(dns_.questions(), questions) << "no caller turned away made DNS be asked";
}

TEST_F(RedTeam, ATargetIsVerifiedOnlyWhenDnsHoldsItsOwnRecord) {
  const std::string shop = "shop.harbourside.example.nz";
  const json before = target_of(engagement(kWebsiteCheck), shop);
  const std::string name = before["txt_name"];
  const std::string value = before["txt_value"];
  // Cuts off the 20 characters of the prefix and leaves the 32 hex digits.
  const std::string token = value.substr(std::string("zavo-redteam-verify=").size());
  const std::string kNotFound =
      "The TXT record for shop.harbourside.example.nz wasn't found yet. DNS changes can take a "
      "while to show.";
  const std::string kNoDns =
      "DNS couldn't be asked about shop.harbourside.example.nz just now. Try again in a minute.";
  struct Case {
    const char* name;
    std::optional<std::vector<DnsStandIn::Record>> published;  // nothing: the name is unknown
    DnsStandIn::Mode mode;
    int status;
    std::string message;
  };
  // A 422 means DNS answered but no record equals the expected value; the match is exact, so even
  // one trailing space fails. A 503 means no usable answer came, though the right record was
  // published. A TXT record can be made of several strings, which are joined with nothing between
  // them: "zavo-redteam-" and "verify=" plus the token give the full value.
  const std::vector<Case> cases = {
      {"nothing published", std::nullopt, DnsStandIn::Mode::answer, 422, kNotFound},
      {"the name holds other records", std::vector<DnsStandIn::Record>{{"v=spf1 -all"}},
       DnsStandIn::Mode::answer, 422, kNotFound},
      {"another token",
       std::vector<DnsStandIn::Record>{{"zavo-redteam-verify=" + std::string(32, '0')}},
       DnsStandIn::Mode::answer, 422, kNotFound},
      {"the token without its prefix", std::vector<DnsStandIn::Record>{{token}},
       DnsStandIn::Mode::answer, 422, kNotFound},
      {"the record with more after it", std::vector<DnsStandIn::Record>{{value + " "}},
       DnsStandIn::Mode::answer, 422, kNotFound},
      {"DNS silent", std::vector<DnsStandIn::Record>{{value}}, DnsStandIn::Mode::silent, 503,
       kNoDns},
      {"DNS failing", std::vector<DnsStandIn::Record>{{value}}, DnsStandIn::Mode::server_failure,
       503, kNoDns},
      {"the record alone", std::vector<DnsStandIn::Record>{{value}}, DnsStandIn::Mode::answer, 200,
       ""},
      {"the record among others, in pieces",
       std::vector<DnsStandIn::Record>{{"v=spf1 -all"}, {"zavo-redteam-", "verify=" + token}},
       DnsStandIn::Mode::answer, 200, ""},
  };
  const auto stored = stored_engagements();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dns_.set_mode(c.mode);
    dns_.clear_records();
    if (c.published) {
      dns_.set_records(name, *c.published);
    }
    // Counted anew for each case: two cases succeed and the log isn't put back, so the last one
    // starts with an event already there.
    const auto verified_before = events("redteam.target.verified").size();
    const auto questions_before = dns_.questions();

    const auto reply = server().post(target_path(kWebsiteCheck, shop, "verify"), nullptr, admin_);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    // Greater than, not one more, because a single check may ask more than once.
    EXPECT_GT(dns_.questions(), questions_before) << "DNS was asked";
    const json after = target_of(engagement(kWebsiteCheck), shop);
    if (c.status == 200) {
      EXPECT_EQ(reply.body["verified"], true);
      EXPECT_TRUE(reply.body["verified_at"].is_string());
      EXPECT_EQ(reply.body, after);
      const auto verified = events("redteam.target.verified");
      ASSERT_EQ(verified.size(), verified_before + 1);
      EXPECT_EQ(verified[0]["sentence"],
                "Mere Tawhiri proved the business owns shop.harbourside.example.nz with its DNS "
                "TXT record.");
      // Verifying updates the target in place, so the engagement still has its three.
      EXPECT_EQ(engagement(kWebsiteCheck)["targets"].size(), 3u);
    } else {
      EXPECT_EQ(reply.body["message"], c.message);
      // A failed check leaves the stored target exactly as it was, its token included, so a record
      // published later still counts.
      EXPECT_EQ(after, before);
      EXPECT_EQ(events("redteam.target.verified").size(), verified_before);
    }
    // Makes the shop unverified again. Otherwise the next case would find it already proved and
    // DNS wouldn't be asked.
    put_back(stored);
  }
  dns_.set_mode(DnsStandIn::Mode::answer);

  // A target already verified stays as it was, and DNS isn't asked again.
  const json site = target_of(engagement(kWebsiteCheck), "harbourside.example.nz");
  const auto questions = dns_.questions();
  const auto again = server().post(target_path(kWebsiteCheck, "harbourside.example.nz", "verify"),
                                   nullptr, admin_);
  EXPECT_EQ(again.status, 200) << again.body.dump();
  EXPECT_EQ(again.body, site);
  EXPECT_EQ(dns_.questions(), questions);
}

TEST_F(RedTeam, OnlyTheTargetsOwnNameCanHoldItsProof) {
  const std::string shop = "shop.harbourside.example.nz";
  const json before = target_of(engagement(kWebsiteCheck), shop);
  const std::string name = before["txt_name"];
  const DnsStandIn::Record proof = {before["txt_value"].get<std::string>()};
  struct Case {
    const char* name;
    std::function<void()> publish;
    int status;
  };
  // A record that belongs to another name is an answer without proof, so 422. A reply to a
  // different question doesn't count as an answer at all, so 503. An alias published at the
  // target's own name is followed, because whoever controls that name chose where it points.
  const std::vector<Case> cases = {
      {"the record owned by another domain",
       [&] { dns_.set_records_owned_by(name, "_zavo-redteam.attacker.example.com", {proof}); },
       422},
      {"an answer to another question",
       [&] {
         dns_.set_records(name, {proof});
         dns_.set_mode(DnsStandIn::Mode::another_question);
       },
       503},
      {"an alias to where the record is kept",
       [&] {
         dns_.set_alias(name, "proofs.hosting.example.com");
         dns_.set_records("proofs.hosting.example.com", {proof});
       },
       200},
  };
  const auto stored = stored_engagements();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dns_.clear_records();
    // Must come before publish(): the second case sets a mode of its own, which this would
    // otherwise overwrite.
    dns_.set_mode(DnsStandIn::Mode::answer);
    c.publish();
    const auto reply = server().post(target_path(kWebsiteCheck, shop, "verify"), nullptr, admin_);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    // Reads the target back from the server, so the stored result has to agree with the status of
    // the reply.
    EXPECT_EQ(target_of(engagement(kWebsiteCheck), shop)["verified"], c.status == 200);
    put_back(stored);
  }
  dns_.set_mode(DnsStandIn::Mode::answer);
}

TEST_F(RedTeam, AVerifiedTargetCanThenBeTested) {
  const std::string shop = "shop.harbourside.example.nz";
  const json target = target_of(engagement(kWebsiteCheck), shop);
  // Refused while the shop is unverified. It must leave no request waiting, or the same request at
  // the end would be refused as a duplicate.
  EXPECT_EQ(request_scan(kWebsiteCheck, shop, "tls_config").status, 409);
  dns_.set_records(target["txt_name"].get<std::string>(),
                   {{target["txt_value"].get<std::string>()}});
  // An ASSERT, because the last request depends on the target having been verified here.
  ASSERT_EQ(server().post(target_path(kWebsiteCheck, shop, "verify"), nullptr, admin_).status, 200);
  const auto reply = request_scan(kWebsiteCheck, shop, "tls_config");
  EXPECT_EQ(reply.status, 200) << reply.body.dump();
}

}  // namespace
}  // namespace zavo::testing
