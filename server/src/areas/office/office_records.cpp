#include "areas/office/office_records.h"

#include "store/digest.h"
#include "store/ids.h"

namespace zavo::areas::office {

std::string content_digest(const nlohmann::json& draft) {
  const nlohmann::json bound = {{"subject", draft.value("subject", "")},
                                {"body", draft.value("body", "")},
                                {"line_items", draft.value("line_items", nlohmann::json())},
                                {"total_cents", draft.value("total_cents", 0)},
                                {"card", draft.value("card", nlohmann::json())}};
  return store::sha256_hex(bound.dump());
}

nlohmann::json insert_office_draft(store::Database& db, std::string_view organization_id,
                                   nlohmann::json draft, store::TimePoint created_at) {
  draft["id"] = store::new_id("ofd");
  draft["created_at"] = store::iso_utc(created_at);
  draft["content_digest"] = content_digest(draft);
  db.prepare(
        "INSERT INTO office_drafts (id, organization_id, status, created_at, data) "
        "VALUES (?, ?, ?, ?, ?)")
      .bind_all(draft["id"].get<std::string>(), organization_id, draft.value("status", "draft"),
                draft["created_at"].get<std::string>(), draft.dump())
      .run();
  return draft;
}

std::vector<nlohmann::json> load_office_drafts(store::Database& db,
                                               std::string_view organization_id) {
  auto statement = db.prepare(
      "SELECT data FROM office_drafts WHERE organization_id = ? ORDER BY created_at DESC, id");
  statement.bind_all(organization_id);
  std::vector<nlohmann::json> drafts;
  while (statement.step()) {
    drafts.push_back(nlohmann::json::parse(statement.text(0)));
  }
  return drafts;
}

}  // namespace zavo::areas::office
