/*
 * Reads and writes the receptionist's JSON documents, one table per kind of record. Each function
 * passes the organisation's id on to a DocumentTable, which names the SQL table, the columns kept
 * beside the document and the order of its lists. Inserts and saves take the record's id from the
 * document itself, so the caller must have set it beforehand.
 */
#include "areas/quen/quen_records.h"

#include "store/document_table.h"

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

// The front desk is one document per business, under this key.
constexpr std::string_view kFrontDesk = "front_desk";

// Built on the first call and shared by the later ones; C++ makes that first initialisation
// thread-safe. Ordering by id after created keeps leads made at the same moment in a steady order.
const store::DocumentTable& leads_table() {
  static const store::DocumentTable table(
      {.table = "quen_leads", .columns = {"created", "stage"}, .order = "created DESC, id"});
  return table;
}

const store::DocumentTable& tasks_table() {
  // In SQL "due IS NULL" is 0 for a dated task and 1 for an undated one, so sorting on it first
  // puts the undated tasks last.
  static const store::DocumentTable table({.table = "quen_tasks",
                                           .columns = {"lead_id", "status", "due"},
                                           .order = "due IS NULL, due, id"});
  return table;
}

const store::DocumentTable& calls_table() {
  static const store::DocumentTable table(
      {.table = "quen_calls", .columns = {"started"}, .order = "started DESC, id"});
  return table;
}

const store::DocumentTable& campaigns_table() {
  static const store::DocumentTable table(
      {.table = "quen_campaigns", .columns = {"created"}, .order = "created, id"});
  return table;
}

// Unlike the other tables, this one names its records by a column called key and has no extra
// columns to sort on.
const store::DocumentTable& front_desk_table() {
  static const store::DocumentTable table(
      {.table = "quen_front_desks", .key = "key", .columns = {}, .order = "key"});
  return table;
}

// Throws when id is missing or isn't a string. The reference points into the document, so it is
// good only while the document lives.
const std::string& id_of(const json& document) {
  return document.at("id").get_ref<const std::string&>();
}

}  // namespace

std::vector<json> load_leads(store::Connection& db, std::string_view organization_id) {
  return leads_table().list(db, organization_id);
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
  // The select brings its own ORDER BY, which repeats the order given in tasks_table(); change
  // both together.
  return tasks_table().select(db, organization_id, "status = 'open' ORDER BY due IS NULL, due, id");
}

// No status is asked for, so a finished task is found too. finish_task counts on that to accept a
// second "done".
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
  return front_desk_table().find(db, organization_id, kFrontDesk);
}

// The fixed key and the primary key (organization_id, key) leave room for one front desk per
// business.
void save_front_desk(store::Connection& db, std::string_view organization_id,
                     const json& front_desk) {
  front_desk_table().put(db, organization_id, kFrontDesk, front_desk);
}

}  // namespace zavo::areas::quen
