#include "areas/office/office_records.h"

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

}  // namespace

std::string content_digest(const nlohmann::json& draft) {
  const nlohmann::json bound = {{"subject", draft.value("subject", "")},
                                {"body", draft.value("body", "")},
                                {"line_items", draft.value("line_items", nlohmann::json())},
                                {"total_cents", draft.value("total_cents", 0)},
                                {"card", draft.value("card", nlohmann::json())}};
  return store::sha256_hex(bound.dump());
}

nlohmann::json insert_office_draft(store::Connection& db, std::string_view organization_id,
                                   nlohmann::json draft, store::TimePoint created_at) {
  draft["id"] = store::new_id("ofd");
  draft["created_at"] = store::iso_utc(created_at);
  draft["content_digest"] = content_digest(draft);
  if (!draft.contains("status")) {
    draft["status"] = "draft";
  }
  drafts_table().insert(db, organization_id, draft["id"].get<std::string>(), draft);
  return draft;
}

std::vector<nlohmann::json> load_office_drafts(store::Connection& db,
                                               std::string_view organization_id) {
  return drafts_table().list(db, organization_id);
}

}  // namespace zavo::areas::office
