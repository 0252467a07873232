/*
 * Stores and finds the receptionist's leads, tasks, calls, campaigns and front desk, each a JSON
 * document belonging to one organization. A DocumentTable for each kind does most of the work, and
 * the public functions hand it the connection, the organization and the document's id. SQL is
 * written out only for the stage counts and the check for a call on a channel, with two conditions
 * passed to select.
 */
#include "areas/quen/quen_records.h"

#include "store/document_table.h"

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

// The front desk is one document per business, under this key.
constexpr std::string_view kFrontDesk = "front_desk";

// Built on the first call and shared from then on, as are the tables below. The order matches the
// index quen_leads_by_time, so the list can be read already sorted; change one and the other has
// to follow.
const store::DocumentTable& leads_table() {
  static const store::DocumentTable table(
      {.table = "quen_leads", .columns = {"created", "stage"}, .order = "created DESC, id"});
  return table;
}

const store::DocumentTable& tasks_table() {
  // "due IS NULL" is 0 for a dated task and 1 for an undated one, so undated tasks come last.
  // SQLite would otherwise sort nulls first.
  static const store::DocumentTable table({.table = "quen_tasks",
                                           .columns = {"lead_id", "status", "due"},
                                           .order = "due IS NULL, due, id"});
  return table;
}

const store::DocumentTable& calls_table() {
  // The channel has to be a column because any_call_on filters on it; the schema step that added
  // it filled it only for calls stored by then.
  static const store::DocumentTable table(
      {.table = "quen_calls", .columns = {"started", "channel"}, .order = "started DESC, id"});
  return table;
}

const store::DocumentTable& campaigns_table() {
  static const store::DocumentTable table(
      {.table = "quen_campaigns", .columns = {"created"}, .order = "created, id"});
  return table;
}

const store::DocumentTable& front_desk_table() {
  // This table's key column is called "key" rather than "id", and it has no columns besides the
  // key, the organization and the document.
  static const store::DocumentTable table(
      {.table = "quen_front_desks", .key = "key", .columns = {}, .order = "key"});
  return table;
}

// Sorted like tasks_table's own order; the overview takes the first few of these as the next
// tasks.
constexpr std::string_view kOpenTasks = "status = 'open' ORDER BY due IS NULL, due, id";
// The times are text and compared as text, which follows real time only while both sides are
// written in the same ISO form. A call started exactly at the given moment is included.
constexpr std::string_view kCallsSince = "started >= ? ORDER BY started DESC, id";
constexpr std::string_view kStageCountsSql =
    "SELECT stage, count(*) FROM quen_leads WHERE organization_id = ? GROUP BY stage";
constexpr std::string_view kAnyCallOnSql =
    "SELECT 1 FROM quen_calls WHERE organization_id = ? AND channel = ? LIMIT 1";

// Throws when the id is missing or isn't text, so such a document is stopped before it reaches a
// table. The reference points into the document and is good only as long as that lives.
const std::string& id_of(const json& document) {
  return document.at("id").get_ref<const std::string&>();
}

}  // namespace

std::vector<json> load_leads(store::Connection& db, std::string_view organization_id) {
  return leads_table().list(db, organization_id);
}

std::map<std::string, int, std::less<>> count_leads_by_stage(store::Connection& db,
                                                             std::string_view organization_id) {
  auto statement = db.prepare(kStageCountsSql);
  statement.bind_all(organization_id);
  std::map<std::string, int, std::less<>> counts;
  while (statement.step()) {
    // Grouping gives one row for each stage, so emplace meets no duplicates. A stage without leads
    // has no entry, and readers must take that as 0.
    counts.emplace(statement.text(0), static_cast<int>(statement.integer(1)));
  }
  return counts;
}

std::optional<json> find_lead(store::Connection& db, std::string_view organization_id,
                              std::string_view lead_id) {
  return leads_table().find(db, organization_id, lead_id);
}

void insert_lead(store::Connection& db, std::string_view organization_id, const json& lead) {
  leads_table().insert(db, organization_id, id_of(lead), lead);
}

void save_lead(store::Connection& db, std::string_view organization_id, const json& lead) {
  leads_table().save(db, organization_id, id_of(lead), lead);
}

std::vector<json> load_open_tasks(store::Connection& db, std::string_view organization_id) {
  return tasks_table().select(db, organization_id, kOpenTasks);
}

std::optional<json> find_task(store::Connection& db, std::string_view organization_id,
                              std::string_view task_id) {
  return tasks_table().find(db, organization_id, task_id);
}

void insert_task(store::Connection& db, std::string_view organization_id, const json& task) {
  tasks_table().insert(db, organization_id, id_of(task), task);
}

void save_task(store::Connection& db, std::string_view organization_id, const json& task) {
  tasks_table().save(db, organization_id, id_of(task), task);
}

std::vector<json> load_calls(store::Connection& db, std::string_view organization_id) {
  return calls_table().list(db, organization_id);
}

std::vector<json> load_calls_since(store::Connection& db, std::string_view organization_id,
                                   std::string_view since) {
  return calls_table().select(db, organization_id, kCallsSince, since);
}

bool any_call_on(store::Connection& db, std::string_view organization_id,
                 std::string_view channel) {
  auto statement = db.prepare(kAnyCallOnSql);
  statement.bind_all(organization_id, channel);
  // The query returns at most one row, so whether there is a row to step to is the whole answer.
  return statement.step();
}

std::optional<json> find_call(store::Connection& db, std::string_view organization_id,
                              std::string_view call_id) {
  return calls_table().find(db, organization_id, call_id);
}

void insert_call(store::Connection& db, std::string_view organization_id, const json& call) {
  calls_table().insert(db, organization_id, id_of(call), call);
}

std::vector<json> load_campaigns(store::Connection& db, std::string_view organization_id) {
  return campaigns_table().list(db, organization_id);
}

std::optional<json> find_campaign(store::Connection& db, std::string_view organization_id,
                                  std::string_view campaign_id) {
  return campaigns_table().find(db, organization_id, campaign_id);
}

void insert_campaign(store::Connection& db, std::string_view organization_id,
                     const json& campaign) {
  campaigns_table().insert(db, organization_id, id_of(campaign), campaign);
}

void save_campaign(store::Connection& db, std::string_view organization_id, const json& campaign) {
  campaigns_table().save(db, organization_id, id_of(campaign), campaign);
}

std::optional<json> find_front_desk(store::Connection& db, std::string_view organization_id) {
  // Empty for a business that has never saved its front desk; load_front_desk is where the
  // starting values come in.
  return front_desk_table().find(db, organization_id, kFrontDesk);
}

void save_front_desk(store::Connection& db, std::string_view organization_id,
                     const json& front_desk) {
  // The row may not exist yet, since a desk made of starting values can be changed and saved, so
  // this has to serve the first save as well as later ones.
  front_desk_table().put(db, organization_id, kFrontDesk, front_desk);
}

// Built from the same tables and constants the functions above use, so an edited condition shows
// up here too. A new query needs an entry of its own.
store::HotQueries hot_queries() {
  return {{"quen.leads", leads_table().list_sql()},
          {"quen.lead", leads_table().find_sql()},
          {"quen.leads_by_stage", std::string(kStageCountsSql)},
          {"quen.open_tasks", tasks_table().select_sql(kOpenTasks)},
          {"quen.task", tasks_table().find_sql()},
          {"quen.calls", calls_table().list_sql()},
          {"quen.calls_since", calls_table().select_sql(kCallsSince)},
          {"quen.any_call_on", std::string(kAnyCallOnSql)},
          {"quen.call", calls_table().find_sql()},
          {"quen.campaigns", campaigns_table().list_sql()},
          {"quen.campaign", campaigns_table().find_sql()},
          {"quen.front_desk", front_desk_table().find_sql()}};
}

}  // namespace zavo::areas::quen
