// The reads behind the console's pages must cost what they return: each finds a business's rows
// through an index, never by reading every row of every business. SQLite says how it would run
// each one (EXPLAIN QUERY PLAN) on a fully migrated file.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_schema.h"
#include "areas/approvals/approval_records.h"
#include "areas/audit/audit_log.h"
#include "areas/bookings/booking_records.h"
#include "areas/brand/brand_records.h"
#include "areas/calls/call_records.h"
#include "areas/core/core_records.h"
#include "areas/office/design_records.h"
#include "areas/office/office_records.h"
#include "areas/push/subscription_records.h"
#include "areas/quen/quen_records.h"
#include "areas/redteam/redteam_records.h"
#include "areas/workflows/workflow_records.h"
#include "store/database.h"
#include "support/temp_folder.h"

namespace zavo::testing {
namespace {

// What the console calls when a page opens, or when it counts, and the records' reads behind it.
struct PageRead {
  std::string_view route;
  std::string_view query;
};

constexpr PageRead kPageReads[] = {
    {"GET /v1/quen/calls", "calls.list"},
    {"GET /v1/quen/calls?outcome=", "calls.by_outcome"},
    {"GET /v1/quen/calls", "calls.summary"},
    {"POST /v1/quen/sync", "calls.last_number"},
    {"POST /v1/workflows/follow-up-drafts", "calls.find"},
    {"POST /v1/workflows/follow-up-drafts", "calls.ready_to_draft"},
    {"GET /v1/today", "calls.history"},
    {"GET /v1/today", "calls.count_ready_to_draft"},
    {"GET /v1/today", "calls.count_drafted_between"},
    {"GET /v1/today", "approvals.pending"},
    {"GET /v1/today", "office.count_undecided"},
    {"GET /v1/today", "workflows.list"},
    {"GET /v1/audit-events", "audit.events"},
    {"GET /v1/audit-events", "audit.categories"},
    {"GET /v1/approvals", "approvals.list"},
    {"POST /v1/approvals/{id}/approve", "approvals.find"},
    {"the office worker's sweep", "approvals.overdue"},
    {"a new approval's phone notice", "approvals.count_waiting"},
    {"POST .../campaigns/{id}/request-start", "approvals.waiting_of_kind"},
    {"POST .../targets/{id}/request-scan", "approvals.waiting_of_kind"},
    {"GET /v1/office/drafts", "office.drafts"},
    {"GET /v1/office/designs/{id}", "office.draft"},
    {"GET /v1/office/designs/{id}", "office.design_versions"},
    {"GET /v1/workflows", "workflows.list"},
    {"POST /v1/workflows/{id}/resume", "workflows.find"},
    {"POST /v1/workflows/follow-up-drafts", "workflows.by_key"},
    {"the office worker's sweep", "workflows.unfinished"},
    {"GET /v1/phone/bookings", "bookings.list"},
    {"POST /v1/phone/bookings/{id}/confirm", "bookings.find"},
    {"GET .../quen/businesses/{id}/overview", "quen.calls_since"},
    {"GET .../quen/businesses/{id}/overview", "quen.leads_by_stage"},
    {"GET .../quen/businesses/{id}/overview", "quen.open_tasks"},
    {"GET .../quen/businesses/{id}/overview", "quen.front_desk"},
    {"GET .../quen/businesses/{id}/overview", "quen.any_call_on"},
    {"GET .../quen/businesses/{id}/leads", "quen.leads"},
    {"POST .../quen/businesses/{id}/leads/{id}/stage", "quen.lead"},
    {"POST .../quen/businesses/{id}/tasks/{id}", "quen.task"},
    {"GET .../quen/businesses/{id}/calls", "quen.calls"},
    {"GET .../quen/businesses/{id}/calls/{id}", "quen.call"},
    {"GET .../quen/businesses/{id}/campaigns", "quen.campaigns"},
    {"POST .../quen/businesses/{id}/campaigns/{id}/stop", "quen.campaign"},
    {"GET /v1/products/redteam/engagements", "redteam.engagements"},
    {"GET /v1/products/redteam/engagements/{id}", "redteam.engagement"},
    {"GET /v1/products/redteam/scans", "redteam.scans"},
    {"GET /v1/products/redteam/scans/{id}", "redteam.scan"},
    {"GET /v1/core/notes", "core.notes"},
    {"GET /v1/core/conversation", "core.latest_conversation"},
    {"GET /v1/core/conversation", "core.messages"},
    {"POST /v1/core/ask", "core.question_day"},
    {"GET /v1/brand", "brand.kit"},
    {"GET /v1/brand/logo", "brand.logo"},
    {"GET /v1/brand/photos", "brand.photos"},
    {"GET /v1/office/designs/images", "brand.designs"},
    {"POST /v1/brand/photos", "brand.count_pictures"},
    {"POST /v1/brand/photos", "brand.picture_bytes"},
    {"a new approval's phone notice", "push.subscriptions_of_business"},
};

std::map<std::string, std::string> hot_queries() {
  std::map<std::string, std::string> sql_by_name;
  for (const auto& queries :
       {areas::calls::hot_queries(), areas::audit::hot_queries(), areas::approvals::hot_queries(),
        areas::office::hot_queries(), areas::office::design_hot_queries(),
        areas::workflows::hot_queries(), areas::bookings::hot_queries(), areas::quen::hot_queries(),
        areas::redteam::hot_queries(), areas::core::hot_queries(), areas::brand::hot_queries(),
        areas::push::hot_queries()}) {
    for (const auto& query : queries) {
      EXPECT_TRUE(sql_by_name.emplace(query.name, query.sql).second) << query.name;
    }
  }
  return sql_by_name;
}

// Reads that sort what their index search found: a few rows, never the business's whole table.
constexpr std::string_view kSortedAfterFinding[] = {
    "calls.ready_to_draft",  // by the follow-up's score, of the calls still to draft
    "calls.summary",         // the outcomes by how many calls each had
    "quen.open_tasks",       // soonest due, of the open tasks
};

// The plain columns the WHERE clause compares (`status = 'open'`, `started >= ?`, `state IN`),
// each of which the index search should use. A term inside parentheses (an optional filter) or on
// a document's field is left out.
std::vector<std::string> compared_columns(std::string_view sql) {
  static const std::regex where(R"( WHERE (.*?)(?: GROUP BY | ORDER BY | LIMIT |$))");
  static const std::regex term(R"(^([a-z_]+) *(=|IN|>=|<=|>|<))");
  std::match_results<std::string_view::const_iterator> found;
  std::vector<std::string> columns;
  if (!std::regex_search(sql.begin(), sql.end(), found, where)) {
    return columns;
  }
  const std::string clause = found[1];
  std::size_t start = 0;
  while (start <= clause.size()) {
    const std::size_t end = std::min(clause.find(" AND ", start), clause.size());
    const std::string part = clause.substr(start, end - start);
    std::smatch column;
    if (std::regex_search(part, column, term)) {
      columns.push_back(column[1]);
    }
    start = end + 5;
  }
  return columns;
}

// A business's table is one with an organization_id column: it grows with every business's
// history.
bool business_table(store::Connection& db, const std::string& table) {
  auto owned = db.prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = 'organization_id'");
  owned.bind_all(table);
  return owned.step();
}

// What in a plan reads more than the rows asked for, one sentence a fault; none when it is fine.
// A scan or a sort of a small fixed table is fine.
std::vector<std::string> costly_steps(store::Connection& db, std::string_view sql,
                                      bool sorts_after_finding) {
  std::vector<std::string> faults;
  const auto columns = compared_columns(sql);
  bool reads_business = false;
  auto plan = db.prepare("EXPLAIN QUERY PLAN " + std::string(sql));
  while (plan.step()) {
    const std::string detail = plan.text(3);
    const bool scan = detail.starts_with("SCAN ");
    if (scan || detail.starts_with("SEARCH ")) {
      const std::size_t name = detail.find(' ') + 1;
      if (!business_table(db, detail.substr(name, detail.find(' ', name) - name))) {
        continue;
      }
      reads_business = true;
      if (scan) {
        faults.push_back("reads every row: " + detail);
        continue;
      }
      // A search by a table's unique id finds one row whatever else the condition says.
      if (detail.ends_with("(id=?)")) {
        continue;
      }
      for (const auto& column : columns) {
        if (!std::regex_search(detail, std::regex("\\b" + column + "[=<>]"))) {
          faults.push_back("reads past the rows it wants, " + column +
                           " not in the index: " + detail);
        }
      }
    } else if (!reads_business) {
      continue;
    } else if (detail.starts_with("USE TEMP B-TREE FOR GROUP BY") ||
               detail.starts_with("USE TEMP B-TREE FOR DISTINCT")) {
      faults.push_back("groups rows no index keeps together: " + detail);
    } else if (detail.starts_with("USE TEMP B-TREE FOR") && !sorts_after_finding) {
      faults.push_back("sorts rows no index keeps in order: " + detail);
    }
  }
  return faults;
}

class QueryPlans : public ::testing::Test {
 protected:
  QueryPlans() : store_(store::Store::open(folder_.path() / "zavo.db")) {
    app::migrate_data(*store_->writer());
  }

  TempFolder folder_;
  std::unique_ptr<store::Store> store_;
};

TEST_F(QueryPlans, EveryPageReadIsOneTheRecordsName) {
  const auto queries = hot_queries();
  std::map<std::string, int> uses;
  for (const auto& read : kPageReads) {
    EXPECT_TRUE(queries.contains(std::string(read.query)))
        << read.route << " names " << read.query << ", which no records hold";
    ++uses[std::string(read.query)];
  }
  // A read the records name but no page does is one this test would never look at.
  for (const auto& [name, sql] : queries) {
    EXPECT_TRUE(uses.contains(name)) << name << " is behind no page in the table";
  }
}

TEST_F(QueryPlans, NoPageReadGoesThroughEveryRowOfABusinessTable) {
  const auto queries = hot_queries();
  auto db = store_->writer();
  for (const auto& [name, sql] : queries) {
    const bool sorts_after_finding =
        std::find(std::begin(kSortedAfterFinding), std::end(kSortedAfterFinding), name) !=
        std::end(kSortedAfterFinding);
    for (const auto& fault : costly_steps(*db, sql, sorts_after_finding)) {
      ADD_FAILURE() << name << " " << fault << "\n  " << sql;
    }
  }
}

// The judge itself, on reads whose plans are known: it must find the costly ones and pass the
// others, or a clean result above would mean nothing.
TEST_F(QueryPlans, TheCostlyStepsAreTheOnesFound) {
  struct Case {
    const char* sql;
    bool sorts_after_finding;
    bool costly;
  };
  const std::vector<Case> cases = {
      // Not looked up by business at all.
      {"SELECT data FROM bookings WHERE status = ?", false, true},
      {"SELECT count(*) FROM approvals", false, true},
      // Looked up by business, then every one of its rows read for the rest of the condition.
      {"SELECT data FROM bookings WHERE organization_id = ? AND status = 'confirmed'", false, true},
      {"SELECT count(*) FROM calls WHERE organization_id = ? AND drafted = 1 AND "
       "source_timestamp >= ? AND source_timestamp <= ? AND needs_follow_up = 1",
       false, true},
      // Grouped or sorted by a column no index of the business's rows holds in order.
      {"SELECT status, count(*) FROM bookings WHERE organization_id = ? GROUP BY status", false,
       true},
      {"SELECT DISTINCT action FROM audit_events WHERE organization_id = ?", false, true},
      {"SELECT data FROM bookings WHERE organization_id = ? ORDER BY status", false, true},
      {"SELECT data FROM bookings WHERE organization_id = ? ORDER BY status", true, false},
      // An optional filter in parentheses is not asked of the index.
      {"SELECT id FROM audit_events WHERE organization_id = ? AND (? IS NULL OR action = ?) "
       "ORDER BY created_at DESC, seq DESC LIMIT ?",
       false, false},
      // The list of businesses is small and not a business's own.
      {"SELECT id FROM organizations ORDER BY created_at, id", false, false},
      {"SELECT data FROM calls WHERE organization_id = ? AND id = ?", false, false},
  };
  auto db = store_->writer();
  for (const auto& c : cases) {
    EXPECT_EQ(!costly_steps(*db, c.sql, c.sorts_after_finding).empty(), c.costly) << c.sql;
  }
}

}  // namespace
}  // namespace zavo::testing
