/*
 * Keeps engagements and scans in two tables through store::DocumentTable, one JSON document to a
 * row. Each table is described once, and the public functions only choose the table and pass on
 * the business's id with the document or the id sought. Engagements can be inserted and saved
 * again, while scans are only inserted.
 */
#include "areas/redteam/redteam_records.h"

#include "store/document_table.h"

namespace zavo::areas::redteam {
namespace {

using nlohmann::json;

// Built on first use and shared from then on; C++ initialises a local static once even when
// threads arrive together.
const store::DocumentTable& engagements_table() {
  static const store::DocumentTable table(
      {.table = "redteam_engagements", .columns = {"created_at", "status"}});
  return table;
}

const store::DocumentTable& scans_table() {
  static const store::DocumentTable table(
      {.table = "redteam_scans", .columns = {"created_at", "engagement_id"}});
  return table;
}

// Throws when the id is missing or isn't a string, so such a document never reaches the table. The
// reference points into the document and lasts only as long as it does.
const std::string& id_of(const json& document) {
  return document.at("id").get_ref<const std::string&>();
}

}  // namespace

std::vector<json> load_engagements(store::Connection& db, std::string_view organization_id) {
  return engagements_table().list(db, organization_id);
}

std::optional<json> find_engagement(store::Connection& db, std::string_view organization_id,
                                    std::string_view engagement_id) {
  return engagements_table().find(db, organization_id, engagement_id);
}

void insert_engagement(store::Connection& db, std::string_view organization_id,
                       const json& engagement) {
  engagements_table().insert(db, organization_id, id_of(engagement), engagement);
}

void save_engagement(store::Connection& db, std::string_view organization_id,
                     const json& engagement) {
  engagements_table().save(db, organization_id, id_of(engagement), engagement);
}

std::vector<json> load_scans(store::Connection& db, std::string_view organization_id) {
  return scans_table().list(db, organization_id);
}

std::optional<json> find_scan(store::Connection& db, std::string_view organization_id,
                              std::string_view scan_id) {
  return scans_table().find(db, organization_id, scan_id);
}

void insert_scan(store::Connection& db, std::string_view organization_id, const json& scan) {
  scans_table().insert(db, organization_id, id_of(scan), scan);
}

store::HotQueries hot_queries() {
  // The SQL comes from the same table objects the reads above go through, so the plans checked
  // belong to those tables' own queries.
  return {{"redteam.engagements", engagements_table().list_sql()},
          {"redteam.engagement", engagements_table().find_sql()},
          {"redteam.scans", scans_table().list_sql()},
          {"redteam.scan", scans_table().find_sql()}};
}

}  // namespace zavo::areas::redteam
