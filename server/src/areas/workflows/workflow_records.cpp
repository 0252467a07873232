/*
 * Reads and writes workflows as JSON documents in one table, with the organization id passed to
 * each query. The document's state is also a column, which is how unfinished workflows are found,
 * so callers must refresh it before saving. The idempotency key is a column only and never appears
 * in the documents written here.
 */
#include "areas/workflows/workflow_records.h"

#include "store/document_table.h"

namespace zavo::areas::workflows {
namespace {

// Built on first use and shared from then on; C++ makes that first construction happen once even
// when threads race.
const store::DocumentTable& workflows_table() {
  static const store::DocumentTable table(
      {.table = "workflows", .columns = {"created_at", "state"}});
  return table;
}

constexpr std::string_view kByKey = "idempotency_key = ?";
// These must match the names workflow_state() gives to workflows with work left; a state missing
// here would leave its workflows out of the sweep. hot_queries() reuses the same text, so the SQL
// it reports matches the SQL run.
constexpr std::string_view kUnfinished = "state IN ('waiting_for_tesh', 'retryable')";

}  // namespace

void insert_workflow_record(store::Connection& db, std::string_view organization_id,
                            const nlohmann::json& workflow,
                            const std::optional<std::string>& idempotency_key) {
  const std::string id = workflow["id"].get<std::string>();
  workflows_table().insert(db, organization_id, id, workflow);
  // Follows the insert because the update needs the row to exist. The table allows a key once per
  // organization, so a repeated key breaks that constraint; rows without a key do not clash, as
  // SQLite treats nulls as distinct.
  if (idempotency_key) {
    // The key belongs to the request, not to the workflow the console reads.
    db.prepare("UPDATE workflows SET idempotency_key = ? WHERE organization_id = ? AND id = ?")
        .bind_all(*idempotency_key, organization_id, id)
        .run();
  }
}

void save_workflow(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& workflow) {
  workflows_table().save(db, organization_id, workflow["id"].get<std::string>(), workflow);
}

std::optional<nlohmann::json> find_workflow(store::Connection& db, std::string_view organization_id,
                                            std::string_view workflow_id) {
  return workflows_table().find(db, organization_id, workflow_id);
}

std::optional<nlohmann::json> find_workflow_by_key(store::Connection& db,
                                                   std::string_view organization_id,
                                                   std::string_view idempotency_key) {
  // The unique constraint on organization and key means at most one row can match.
  auto found = workflows_table().select(db, organization_id, kByKey, idempotency_key);
  if (found.empty()) {
    return std::nullopt;
  }
  return std::move(found.front());
}

std::vector<nlohmann::json> load_workflows(store::Connection& db, std::string_view organization_id,
                                           int limit) {
  return workflows_table().list(db, organization_id, limit);
}

std::vector<nlohmann::json> load_unfinished_workflows(store::Connection& db,
                                                      std::string_view organization_id) {
  return workflows_table().select(db, organization_id, kUnfinished);
}

store::HotQueries hot_queries() {
  return {{"workflows.list", workflows_table().list_sql()},
          {"workflows.find", workflows_table().find_sql()},
          {"workflows.by_key", workflows_table().select_sql(kByKey)},
          {"workflows.unfinished", workflows_table().select_sql(kUnfinished)}};
}

}  // namespace zavo::areas::workflows
