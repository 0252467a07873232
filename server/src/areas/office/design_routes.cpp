/*
 * Serves one design to any member of the business, joining its office draft with all its saved
 * versions through design_record.
 */
#include "areas/office/design_routes.h"

#include "areas/office/design_record.h"
#include "areas/office/design_records.h"
#include "areas/office/office_records.h"

namespace zavo::areas::office {
namespace {

using auth::Access;
using http::Call;
using http::Reply;

Reply design(Call& call) {
  const auto& organization_id = call.caller.organization_id;
  auto draft = find_office_draft(call.db(), organization_id, call.path_part(1));
  // A quote or email id gets the same 404 as an unknown one. The json default lets a missing or
  // null kind compare as unequal instead of throwing.
  if (!draft || draft->value("kind", nlohmann::json()) != "design") {
    return Reply::fail(404, "That design couldn't be found.");
  }
  // Loaded before the draft is moved into the record, since the id is read from it.
  const auto versions =
      load_design_versions(call.db(), organization_id, (*draft)["id"].get<std::string>());
  return Reply::ok(design_record(std::move(*draft), versions));
}

}  // namespace

void register_design_routes(http::Router& router) {
  // The brand area's exact /v1/office/designs/images is matched before this pattern.
  router.get(std::string("/v1/office/designs/") + http::kId, Access::member, design);
}

}  // namespace zavo::areas::office
