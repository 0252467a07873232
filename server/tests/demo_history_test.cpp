// The demo business with years of history: its size follows the length asked for, its times stay
// within the period and before now, every decision is in its log, and the console's screens open
// on it. The seed runs the same way for the same length.
#include "demo/demo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/command_line.h"
#include "app/data_schema.h"
#include "calendar/nz_time.h"
#include "demo/demo_people.h"
#include "store/database.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Length in days of the seeded history. The bounds in the tests are multiplied by it, so they
// follow when it changes.
constexpr int kDays = 30;
const std::string kBusiness(demo::kHistoryBusiness);

// Runs a query that gives one number for the demo business. The SQL must hold one placeholder,
// which gets the business's id, and must give a row, as count(*) does even when nothing matches.
std::int64_t scalar(store::Connection& db, const std::string& sql) {
  auto statement = db.prepare(sql);
  statement.bind_all(kBusiness);
  EXPECT_TRUE(statement.step()) << sql;
  return statement.integer(0);
}

// Gives the first column of each row as text, in the query's order, with the business's id bound
// to the one placeholder. No rows give an empty list.
std::vector<std::string> texts(store::Connection& db, const std::string& sql) {
  auto statement = db.prepare(sql);
  statement.bind_all(kBusiness);
  std::vector<std::string> rows;
  while (statement.step()) {
    rows.push_back(statement.text(0));
  }
  return rows;
}

// A database with a history seeded at a fixed moment: 10:00 on a Thursday in Hamilton.
class SeededHistory : public ::testing::Test {
 protected:
  // 22:00 UTC on 15 July is 10:00 on 16 July in New Zealand, at UTC+12 in winter. The UTC date and
  // the local date differ at this moment, so mixing up the two would show as records on the wrong
  // day.
  static constexpr auto kNow = std::chrono::sys_days{std::chrono::year{2026} / 7 / 15} + 22h;

  void SetUp() override { store_ = seed(kDays); }

  // Each call fills a new database file, numbered by seeds_, so one test can compare several
  // histories side by side. The tables are made before seeding, and the whole history goes in as
  // one transaction, committed before the store is handed over.
  std::unique_ptr<store::Store> seed(int days, store::TimePoint now = kNow) {
    auto store = store::Store::open(folder_.path() / ("zavo-" + std::to_string(++seeds_) + ".db"));
    auto writer = store->writer();
    app::migrate_data(*writer);
    store::Transaction transaction(*writer);
    demo::seed_history(*writer, days, now);
    transaction.commit();
    return store;
  }

  // Members are destroyed in reverse order, so store_ goes before the folder that holds its file.
  TempFolder folder_;
  int seeds_ = 0;
  std::unique_ptr<store::Store> store_;
};

TEST_F(SeededHistory, HoldsADaysWorthOfEachKindOfRecordForEveryDay) {
  auto reader = store_->reader();
  const struct {
    const char* table;
    int at_least_a_day;
    int at_most_a_day;
  } kTables[] = {
      {"calls", 9, 40},         {"quen_calls", 9, 40},     {"approvals", 5, 32},
      {"office_drafts", 1, 12}, {"audit_events", 40, 250}, {"quen_leads", 1, 20},
      {"bookings", 1, 10},
  };
  // The bounds are daily rates applied to the total over the period: for calls, 9 and 40 a day
  // over 30 days allow 270 to 1200 rows.
  for (const auto& table : kTables) {
    const auto count = scalar(
        *reader, std::string("SELECT count(*) FROM ") + table.table + " WHERE organization_id = ?");
    EXPECT_GE(count, table.at_least_a_day * kDays) << table.table;
    EXPECT_LE(count, table.at_most_a_day * kDays) << table.table;
  }
  EXPECT_EQ(scalar(*reader, "SELECT count(*) FROM calls WHERE organization_id = ?"),
            scalar(*reader, "SELECT count(*) FROM quen_calls WHERE organization_id = ?"))
      << "the receptionist keeps its own record of each call it answered";
}

TEST_F(SeededHistory, SpreadsOverThePeriodAndNothingIsAfterNow) {
  auto reader = store_->reader();
  const std::string now = store::iso_utc(kNow);
  // Today counts as one of the days, hence the minus one: 30 days ending on 16 July begin on 17
  // June in New Zealand, which is noon UTC on 16 June.
  const std::string first =
      store::iso_utc(calendar::nz_day_start(calendar::nz_day(kNow) - std::chrono::days(kDays - 1)));
  const struct {
    const char* table;
    const char* time;
  } kTimes[] = {
      {"calls", "source_timestamp"},
      {"quen_calls", "started"},
      {"approvals", "created_at"},
      {"approvals", "json_extract(data, '$.decided_at')"},
      {"office_drafts", "created_at"},
      {"office_drafts", "json_extract(data, '$.decided_at')"},
      {"audit_events", "created_at"},
      {"quen_leads", "json_extract(data, '$.created')"},
      {"bookings", "json_extract(data, '$.created')"},
  };
  // Times are compared as texts, which gives time order as long as they are all ISO UTC times
  // written the same way.
  for (const auto& [table, time] : kTimes) {
    // The min and max queries share this tail. It leaves out rows without the time in question,
    // such as approvals with no decision.
    const std::string from =
        std::string(" FROM ") + table + " WHERE organization_id = ? AND " + time + " IS NOT NULL";
    const auto earliest = texts(*reader, std::string("SELECT min(") + time + ")" + from);
    const auto latest = texts(*reader, std::string("SELECT max(") + time + ")" + from);
    ASSERT_EQ(earliest.size(), 1u);
    EXPECT_GE(earliest[0], first) << table << " " << time;
    EXPECT_LE(latest[0], now) << table << " " << time;
  }
  // Every day before today has its calls, the weekend's fewer.
  const auto days = texts(*reader,
                          "SELECT DISTINCT substr(json_extract(data, '$.started'), 1, 10) FROM "
                          "quen_calls WHERE organization_id = ?");
  // The query cuts each start time to its first ten characters, the date, and gives each date
  // once. One date fewer than the period is enough, since today has only partly passed.
  EXPECT_GE(days.size(), static_cast<std::size_t>(kDays - 1));
}

TEST_F(SeededHistory, EveryApprovalHasTheEventsOfWhatHappenedToIt) {
  auto reader = store_->reader();
  // Gathers the actions logged for each approval. A set ignores order and repeats, so the test
  // checks which events exist, not how often or in what order they came.
  std::map<std::string, std::set<std::string>> events;
  auto statement = reader->prepare(
      "SELECT json_extract(data, '$.metadata.approval_id'), action FROM audit_events "
      "WHERE organization_id = ? AND json_extract(data, '$.metadata.approval_id') IS NOT NULL");
  statement.bind_all(kBusiness);
  while (statement.step()) {
    events[statement.text(0)].insert(statement.text(1));
  }
  // A status implies its whole path: a consumed approval was drafted, approved and then executed,
  // so it needs all three events. The sets are compared for equality, so an extra event fails just
  // as a missing one does.
  const std::map<std::string, std::set<std::string>> kExpected = {
      {"pending", {"draft.written"}},
      {"approved", {"draft.written", "approval.approved"}},
      {"consumed", {"draft.written", "approval.approved", "action.executed"}},
      {"rejected", {"draft.written", "approval.rejected"}},
      {"expired", {"draft.written", "approval.expired"}},
  };
  std::map<std::string, int> by_status;
  auto approvals = reader->prepare(
      "SELECT id, status, expires_at, json_extract(data, '$.decided_at') FROM approvals "
      "WHERE organization_id = ?");
  approvals.bind_all(kBusiness);
  while (approvals.step()) {
    const std::string id = approvals.text(0);
    const std::string status = approvals.text(1);
    ++by_status[status];
    // Stops the test on a status the table lacks, because at() on the next line would throw.
    ASSERT_TRUE(kExpected.contains(status)) << status;
    // An approval without events gets an empty set from operator[], which equals no expected set,
    // as each of them holds draft.written.
    EXPECT_EQ(events[id], kExpected.at(status)) << id << " is " << status;
    if (const auto decided = approvals.optional_text(3)) {
      EXPECT_LT(*decided, approvals.text(2)) << id << " was decided after it expired";
    }
    if (status == "pending") {
      EXPECT_GT(approvals.text(2), store::iso_utc(kNow)) << id << " waits past its expiry";
    }
  }
  EXPECT_GT(by_status["consumed"], by_status["rejected"]) << "most follow-ups are approved";
  EXPECT_GT(by_status["rejected"], 0);
  EXPECT_GT(by_status["expired"], 0);
  EXPECT_GT(by_status["pending"], 0) << "the morning's follow-ups wait for a decision";
}

TEST_F(SeededHistory, TheSameLengthGivesTheSameWork) {
  const auto again = seed(kDays);
  const std::string kSql =
      "SELECT action || ' ' || created_at || ' ' || json_extract(data, '$.sentence') AS line "
      "FROM audit_events WHERE organization_id = ? ORDER BY line";
  auto first = texts(*store_->reader(), kSql);
  auto second = texts(*again->reader(), kSql);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Seeded three hours earlier, the days before today are the same.
  const auto earlier = seed(kDays, kNow - 3h);
  // Local midnight on 16 July, which is noon UTC on 15 July. The earlier seed's moment, 07:00,
  // falls on the same local day, so this boundary fits both histories.
  const std::string today = store::iso_utc(calendar::nz_day_start(calendar::nz_day(kNow)));
  // Keeps the lines dated before today. The time starts after a line's first space, which relies
  // on actions such as draft.written holding none, and is compared as text. An event exactly at
  // midnight counts as today's.
  const auto before_today = [&today](std::vector<std::string> lines) {
    std::erase_if(lines, [&today](const std::string& line) {
      return line.substr(line.find(' ') + 1, today.size()) >= today;
    });
    return lines;
  };
  EXPECT_EQ(before_today(texts(*earlier->reader(), kSql)), before_today(first));
  // Shows that the filter dropped something, so the 10:00 history does have events from today.
  EXPECT_LT(before_today(first).size(), first.size());

  const std::string kCalls = "SELECT count(*) FROM calls WHERE organization_id = ?";
  const auto longer = seed(kDays * 2);
  // Twice the days must give more than one and a half times the calls, which leaves room for busy
  // and quiet days. The multiplication comes first because these are integers: 301 calls give 903
  // / 2 = 451, where 3 / 2 alone would be 1.
  EXPECT_GT(scalar(*longer->reader(), kCalls), scalar(*store_->reader(), kCalls) * 3 / 2);
}

TEST(DemoHistoryServer, OpensTheConsolesScreensOnTheHistory) {
  TempFolder folder;
  app::ApiServerOptions options;
  options.data_folder = folder.path();
  options.demo_history_days = kDays;
  options.log = nullptr;
  TestServer server(std::move(options));
  const std::string token = server.dev_login("usr_sam", kBusiness);
  ASSERT_FALSE(token.empty());
  const std::string leads = "/v1/products/quen/businesses/qb_" + kBusiness + "/leads";
  // The braced list needs one element type, so leads joins the literals as a const char*. It
  // points into the string above, which outlives the loop.
  for (const std::string path :
       {"/v1/today", "/v1/quen/calls", "/v1/approvals", "/v1/connections", "/v1/policy",
        "/v1/workflows?limit=5", "/v1/admin/status", "/v1/office/drafts", "/v1/office/features",
        "/v1/audit-events", "/v1/phone/bookings", leads.c_str()}) {
    const auto reply = server.get(path, token);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body.dump().substr(0, 200);
  }
  // More than 5 * 30 = 150 approvals must come back in one reply, so the list can't be cut to a
  // short page.
  const auto approvals = server.get("/v1/approvals", token).body["approvals"];
  EXPECT_GT(approvals.size(), static_cast<std::size_t>(5 * kDays));
  // The other demo businesses are there as always.
  EXPECT_EQ(
      server.get("/v1/today", server.dev_login("usr_sam", std::string(demo::kHarbourside))).status,
      200);
}

TEST(DemoHistoryServer, SeedsOnlyAFreshDataFolder) {
  TempFolder folder;
  {
    app::ApiServerOptions plain;
    plain.data_folder = folder.path();
    plain.log = nullptr;
    // This server is destroyed at the end of the block, so the next one opens the folder after it,
    // with the ordinary demo data already there.
    TestServer first(std::move(plain));
  }
  app::ApiServerOptions options;
  options.data_folder = folder.path();
  options.demo_history_days = kDays;
  options.log = nullptr;
  TestServer server(std::move(options));
  // Posts the login directly because the reply's status is what matters: the history business was
  // not added, so nobody can sign in to it.
  const auto login =
      server.post("/v1/dev/login", {{"user_id", "usr_sam"}, {"organization_id", kBusiness}});
  EXPECT_NE(login.status, 200) << "demo data already there is kept as it is";
}

TEST(DemoHistoryOption, TakesDaysOrYears) {
  // A year counts as 365 days with no leap days, so 10y is 3650, the longest length taken, while
  // 3651d and 11y (4015 days) are refused. The number must be whole and above zero, with a single
  // d or y after it.
  const struct {
    const char* value;
    int days;  // 0: refused
  } kCases[] = {
      {"30d", 30}, {"1y", 365}, {"2y", 730}, {"1d", 1},    {"3650d", 3650}, {"10y", 3650},
      {"0d", 0},   {"0y", 0},   {"11y", 0},  {"3651d", 0}, {"2", 0},        {"y", 0},
      {"2w", 0},   {"-1d", 0},  {"2yy", 0},  {"1.5y", 0},
  };
  for (const auto& [value, days] : kCases) {
    const std::vector<std::string_view> arguments = {"--demo-history", value};
    const auto parsed = app::parse_command_line(arguments);
    if (days == 0) {
      // ASSERT rather than EXPECT, because std::get on the other alternative would throw.
      ASSERT_TRUE(std::holds_alternative<app::CommandLineProblem>(parsed)) << value;
      EXPECT_NE(std::get<app::CommandLineProblem>(parsed).message.find("--demo-history"),
                std::string::npos);
    } else {
      ASSERT_TRUE(std::holds_alternative<app::CommandLine>(parsed)) << value;
      EXPECT_EQ(std::get<app::CommandLine>(parsed).demo_history_days, days) << value;
    }
  }
  // Without the option the length is 0. As 0d and 0y are refused, a parsed 0 can only mean that no
  // history was asked for.
  EXPECT_EQ(std::get<app::CommandLine>(app::parse_command_line({})).demo_history_days, 0);
  EXPECT_NE(app::usage_text().find("--demo-history"), std::string::npos);
}

}  // namespace
}  // namespace zavo::testing
