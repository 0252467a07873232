/*
 * Keeps each saved state of a design as its own row beside the office draft it belongs to. A new
 * design is written in two steps, the draft and then its first version, with the draft carrying a
 * copy of the version number and size. Reading goes the other way, turning the stored rows back
 * into DesignVersion values in number order.
 */
#include "areas/office/design_records.h"

#include "areas/office/office_records.h"
#include "store/document_table.h"
#include "store/ids.h"

namespace zavo::areas::office {
namespace {

using nlohmann::json;

const store::DocumentTable& versions_table() {
  static const store::DocumentTable table(
      {.table = "office_design_versions", .columns = {"draft_id", "number", "created_at"}});
  return table;
}

// Shared by the loader and design_hot_queries, so the plan that is checked belongs to the query
// that runs.
constexpr std::string_view kOfDraft = "draft_id = ? ORDER BY number";

// Missing fields fall back to defaults, so a row without "made_by" counts as the team's. A missing
// or unreadable time becomes the clock's epoch instead of failing the whole read.
DesignVersion version_from(const json& row) {
  DesignVersion version;
  version.number = row.value("number", 1);
  version.note = row.value("note", "");
  version.made_by = row.value("made_by", "team");
  version.doc = row.value("doc", json());
  version.issues = row.value("issues", json::array());
  version.steps = row.value("steps", json::array());
  version.created_at =
      store::parse_iso_utc(row.value("created_at", "")).value_or(store::TimePoint{});
  return version;
}

}  // namespace

// The version number goes into the draft before it is stored, because insert_office_draft works
// out the digest from it. The draft is stored before the version because that call also makes the
// id the version row refers to. The document must be a JSON object: value() throws on null.
json insert_design(store::Connection& db, std::string_view organization_id, json draft,
                   const DesignVersion& first) {
  draft["kind"] = "design";
  json& design = draft["design"];
  design["version"] = first.number;
  design["width"] = first.doc.value("width", 0);
  design["height"] = first.doc.value("height", 0);
  json stored = insert_office_draft(db, organization_id, std::move(draft), first.created_at);
  insert_design_version(db, organization_id, stored["id"].get<std::string>(), first);
  return stored;
}

// Adds the row only. The draft's own design version and digest stay as they were until the draft
// itself is saved. The table allows a number once per draft, so inserting version 2 twice breaks
// its UNIQUE rule.
void insert_design_version(store::Connection& db, std::string_view organization_id,
                           std::string_view draft_id, const DesignVersion& version) {
  const std::string id = store::new_id("dsv");
  versions_table().insert(db, organization_id, id,
                          {{"id", id},
                           {"draft_id", draft_id},
                           {"number", version.number},
                           {"created_at", store::iso_utc(version.created_at)},
                           {"note", version.note},
                           {"made_by", version.made_by},
                           {"doc", version.doc},
                           {"issues", version.issues},
                           {"steps", version.steps}});
}

std::vector<DesignVersion> load_design_versions(store::Connection& db,
                                                std::string_view organization_id,
                                                std::string_view draft_id) {
  std::vector<DesignVersion> versions;
  for (const auto& row : versions_table().select(db, organization_id, kOfDraft, draft_id)) {
    versions.push_back(version_from(row));
  }
  return versions;
}

store::HotQueries design_hot_queries() {
  return {{"office.design_versions", versions_table().select_sql(kOfDraft)}};
}

}  // namespace zavo::areas::office
