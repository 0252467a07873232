/*
 * Stores office drafts as JSON documents and keeps each one's digest in step with its content.
 * Inserting and saving both work the digest out just before writing, so code that changes a draft
 * has to go through them for a later approval to match. The SQL behind the reads is also handed
 * out by hot_queries.
 */
#include "areas/office/office_records.h"

#include <utility>

#include "store/digest.h"
#include "store/document_table.h"
#include "store/ids.h"

namespace zavo::areas::office {
namespace {

const store::DocumentTable& drafts_table() {
  static const store::DocumentTable table(
      {.table = "office_drafts", .columns = {"status", "created_at"}});
  return table;
}

// Counts only "draft": one still being written, or already decided, is left out.
constexpr std::string_view kUndecidedCountSql =
    "SELECT count(*) FROM office_drafts WHERE organization_id = ? AND status = 'draft'";

}  // namespace

// Matching is exact and case-sensitive, so "Quote" as a code gives "Draft".
std::string kind_label(std::string_view kind) {
  static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
      {"quote", "Quote"},      {"invoice", "Invoice"},        {"email", "Email"},
      {"post", "Social post"}, {"summary", "Weekly summary"}, {"design", "Design"}};
  for (const auto& [code, label] : kLabels) {
    if (code == kind)
      return std::string(label);
  }
  return "Draft";
}

// Covers only what is listed here, so a change of status or decider keeps the digest. The JSON
// object sorts its keys, so the order in which fields were set doesn't matter. A missing field
// takes its default, so no total and a total of 0 give the same digest, but a null total gives
// another.
std::string content_digest(const nlohmann::json& draft) {
  // Stored values are bound as they are, whatever their type, so that a field left null by a writer
  // can never make a draft impossible to save.
  const auto field = [&](const char* key, nlohmann::json missing) {
    const auto found = draft.find(key);
    return found != draft.end() ? *found : missing;
  };
  nlohmann::json bound = {{"subject", field("subject", "")},
                          {"body", field("body", "")},
                          {"line_items", field("line_items", nullptr)},
                          {"total_cents", field("total_cents", 0)},
                          {"card", field("card", nullptr)}};
  // A design's words and figures are in its document: each new version is new content. Other
  // kinds leave the key out, so their digests stay what they were.
  if (const auto design = draft.find("design"); design != draft.end() && design->is_object()) {
    // Moving from version 1 to 2 changes the digest even when subject and body are the same, so an
    // approval opened on version 1 no longer matches.
    bound["design_version"] = design->value("version", 0);
  }
  return store::sha256_hex(bound.dump());
}

// Any id, time or digest the caller put in the draft is overwritten.
nlohmann::json insert_office_draft(store::Connection& db, std::string_view organization_id,
                                   nlohmann::json draft, store::TimePoint created_at) {
  draft["id"] = store::new_id("ofd");
  draft["created_at"] = store::iso_utc(created_at);
  draft["content_digest"] = content_digest(draft);
  // A status already set is kept, so a draft can be stored as "writing" and not yet be open to a
  // decision.
  if (!draft.contains("status")) {
    draft["status"] = "draft";
  }
  drafts_table().insert(db, organization_id, draft["id"].get<std::string>(), draft);
  return draft;
}

std::optional<nlohmann::json> find_office_draft(store::Connection& db,
                                                std::string_view organization_id,
                                                std::string_view draft_id) {
  return drafts_table().find(db, organization_id, draft_id);
}

// The draft must already have its id. The new digest is also set in the caller's copy, so it can
// be returned without reading it back.
void save_office_draft(store::Connection& db, std::string_view organization_id,
                       nlohmann::json& draft) {
  draft["content_digest"] = content_digest(draft);
  drafts_table().save(db, organization_id, draft["id"].get<std::string>(), draft);
}

std::int64_t count_undecided_office_drafts(store::Connection& db,
                                           std::string_view organization_id) {
  auto statement = db.prepare(kUndecidedCountSql);
  statement.bind_all(organization_id);
  // A count without grouping gives exactly one row, 0 when nothing matches, so there is always a
  // value to read.
  statement.step();
  return statement.integer(0);
}

std::vector<nlohmann::json> load_office_drafts(store::Connection& db,
                                               std::string_view organization_id) {
  return drafts_table().list(db, organization_id);
}

store::HotQueries hot_queries() {
  return {{"office.drafts", drafts_table().list_sql()},
          {"office.draft", drafts_table().find_sql()},
          {"office.count_undecided", std::string(kUndecidedCountSql)}};
}

}  // namespace zavo::areas::office
