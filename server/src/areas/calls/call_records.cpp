/*
 * Stores calls as JSON documents in one table and answers the questions asked of them. insert_call
 * judges the follow-up once and saves the result in the document; the lists and counts read that
 * result and don't judge again. Whether a draft was asked for is kept in the separate `drafted`
 * column, which mark_drafted sets, moving a call out of the ready-to-draft reads and into the
 * drafted count. The SQL sits in shared constants so that hot_queries reports the same text the
 * reads run.
 */
#include "areas/calls/call_records.h"

#include "store/document_table.h"
#include "store/ids.h"

namespace zavo::areas::calls {
namespace {

// Built on first use and then shared. The columns carry the same names as keys of the record in
// insert_call, so rename them together. `drafted` is not among them because the document doesn't
// hold it.
const store::DocumentTable& calls_table() {
  static const store::DocumentTable table(
      {.table = "calls",
       .columns = {"source_timestamp", "outcome", "needs_follow_up"},
       .order = "source_timestamp DESC, id"});
  return table;
}

// Takes out the draft idea before a call goes to the console. Erasing a key that isn't there does
// nothing.
nlohmann::json console_call(nlohmann::json stored) {
  stored.erase("draft_idea");
  return stored;
}

// The id settles ties, so calls with the same timestamp keep a steady order from one read to the
// next.
constexpr std::string_view kByOutcome = "outcome = ? ORDER BY source_timestamp DESC, id";
constexpr std::string_view kHistorySql =
    "SELECT data, drafted FROM calls WHERE organization_id = ? "
    "ORDER BY source_timestamp DESC, id";
// The highest score comes first and, between equal scores, the call that has waited longest: of
// two calls scoring 80, the one from 09:00 comes before the one from 10:00.
constexpr std::string_view kReadyToDraft =
    "needs_follow_up = 1 AND drafted = 0 "
    "ORDER BY json_extract(data, '$.priority.score') DESC, source_timestamp";
constexpr std::string_view kCountReadyToDraftSql =
    "SELECT count(*) FROM calls WHERE organization_id = ? AND needs_follow_up = 1 AND "
    "drafted = 0";
// The times compared are when the call came in, not when its draft was asked for. They are
// compared as text, which works because the bounds and the stored timestamps are both written by
// store::iso_utc.
constexpr std::string_view kCountDraftedBetweenSql =
    "SELECT count(*) FROM calls WHERE organization_id = ? AND drafted = 1 AND "
    "source_timestamp >= ? AND source_timestamp <= ?";
// In SQLite a condition is 1 or 0, so summing it counts the rows where it holds.
constexpr std::string_view kSummarySql =
    "SELECT outcome, count(*), sum(needs_follow_up), sum(needs_follow_up AND NOT drafted) "
    "FROM calls WHERE organization_id = ? GROUP BY outcome ORDER BY count(*) DESC, outcome";
// The expression is the one the index calls_by_number is made on, so MAX reads its last entry.
constexpr std::string_view kLastNumberSql =
    "SELECT coalesce(max(CAST(json_extract(data, '$.external_id') AS INTEGER)), 1000) "
    "FROM calls WHERE organization_id = ?";

// For queries that give exactly one row, as an aggregate without GROUP BY does even over an empty
// table, so the result of step() needs no check.
std::int64_t count(store::Statement& statement) {
  statement.step();
  return statement.integer(0);
}

}  // namespace

std::string insert_call(store::Connection& db, std::string_view organization_id,
                        const NewCall& call) {
  const std::string id = store::new_id("call");
  const FollowUpJudgement judgement = judge_follow_up(call.facts);
  // Some queries reach into this document by key: kReadyToDraft reads priority.score and
  // kLastNumberSql reads external_id. Renaming either here would leave those queries finding null.
  // The name and the priority are stored as null when there is none.
  const nlohmann::json record = {
      {"id", id},
      {"source_timestamp", store::iso_utc(call.at)},
      {"direction", call.direction},
      {"external_id", call.external_id},
      {"contact_name", call.contact_name ? nlohmann::json(*call.contact_name) : nullptr},
      {"need", call.need},
      {"outcome", call.outcome},
      {"summary", call.summary},
      {"needs_follow_up", judgement.needs_follow_up},
      {"priority", judgement.priority ? priority_json(*judgement.priority) : nlohmann::json()},
      {"follow_up_reason", judgement.no_follow_up_reason},
      {"draft_idea",
       {{"channel", call.draft.channel},
        {"subject", call.draft.subject},
        {"content", call.draft.content}}},
  };
  calls_table().insert(db, organization_id, id, record);
  return id;
}

std::vector<nlohmann::json> load_calls(store::Connection& db, std::string_view organization_id,
                                       const std::optional<std::string>& outcome) {
  // An outcome that no call has gives an empty list, not an error.
  auto calls = outcome ? calls_table().select(db, organization_id, kByOutcome, *outcome)
                       : calls_table().list(db, organization_id);
  for (auto& call : calls) {
    call = console_call(std::move(call));
  }
  return calls;
}

std::vector<CallHistoryEntry> load_call_history(store::Connection& db,
                                                std::string_view organization_id) {
  auto statement = db.prepare(kHistorySql);
  statement.bind_all(organization_id);
  std::vector<CallHistoryEntry> calls;
  while (statement.step()) {
    // Parsing makes a value of its own, so the entry doesn't depend on the row's text once the
    // statement steps on.
    calls.push_back(
        {console_call(nlohmann::json::parse(statement.text_view(0))), statement.integer(1) != 0});
  }
  return calls;
}

std::optional<nlohmann::json> find_call(store::Connection& db, std::string_view organization_id,
                                        std::string_view call_id) {
  return calls_table().find(db, organization_id, call_id);
}

std::vector<nlohmann::json> calls_ready_to_draft(store::Connection& db,
                                                 std::string_view organization_id) {
  // These records keep their draft_idea, unlike those from load_calls, because console_call is not
  // applied.
  return calls_table().select(db, organization_id, kReadyToDraft);
}

std::int64_t count_ready_to_draft(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kCountReadyToDraftSql);
  statement.bind_all(organization_id);
  return count(statement);
}

std::int64_t count_drafted_between(store::Connection& db, std::string_view organization_id,
                                   store::TimePoint start, store::TimePoint end) {
  auto statement = db.prepare(kCountDraftedBetweenSql);
  statement.bind_all(organization_id, store::iso_utc(start), store::iso_utc(end));
  return count(statement);
}

void mark_drafted(store::Connection& db, std::string_view organization_id,
                  std::string_view call_id) {
  // Marking a call twice changes nothing more. The id must belong to this organization; otherwise
  // no row matches, and the caller isn't told.
  db.prepare("UPDATE calls SET drafted = 1 WHERE organization_id = ? AND id = ?")
      .bind_all(organization_id, call_id)
      .run();
}

nlohmann::json calls_summary(store::Connection& db, std::string_view organization_id) {
  std::int64_t total = 0;
  std::int64_t needs_follow_up = 0;
  std::int64_t ready_to_draft = 0;
  nlohmann::json by_outcome = nlohmann::json::object();
  auto statement = db.prepare(kSummarySql);
  statement.bind_all(organization_id);
  // One row per outcome, added up into the totals. A business without calls gives no rows, so the
  // totals stay 0 and by_outcome stays an empty object.
  while (statement.step()) {
    by_outcome[statement.text(0)] = statement.integer(1);
    total += statement.integer(1);
    needs_follow_up += statement.integer(2);
    ready_to_draft += statement.integer(3);
  }
  return {{"total", total},
          {"ready_to_draft", ready_to_draft},
          {"needs_follow_up", needs_follow_up},
          {"by_outcome", by_outcome}};
}

// One more than the highest number stored: 1001 for a business with no calls, 1008 after "1007".
// The query casts to a number because as text "999" would sort above "1000". Nothing is reserved,
// so asking twice before inserting gives the same number twice.
int next_call_number(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kLastNumberSql);
  statement.bind_all(organization_id);
  return static_cast<int>(count(statement)) + 1;
}

// Takes its SQL from the same constants and table methods as the reads above, so a change to one
// of them shows up here by itself. A new read has to be added by hand.
store::HotQueries hot_queries() {
  return {{"calls.list", calls_table().list_sql()},
          {"calls.by_outcome", calls_table().select_sql(kByOutcome)},
          {"calls.find", calls_table().find_sql()},
          {"calls.history", std::string(kHistorySql)},
          {"calls.ready_to_draft", calls_table().select_sql(kReadyToDraft)},
          {"calls.count_ready_to_draft", std::string(kCountReadyToDraftSql)},
          {"calls.count_drafted_between", std::string(kCountDraftedBetweenSql)},
          {"calls.summary", std::string(kSummarySql)},
          {"calls.last_number", std::string(kLastNumberSql)}};
}

}  // namespace zavo::areas::calls
