#include "areas/office/office_routes.h"

#include "areas/frame/feature_list.h"
#include "areas/office/office_records.h"
#include "store/org_settings.h"

namespace zavo::areas::office {
namespace {

using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

Reply drafts(Call& call) {
  return Reply::ok({{"drafts", load_office_drafts(call.db(), call.caller.organization_id)}});
}

Reply features(Call& call) {
  return Reply::ok(frame::office_features(store::read_org_setting_or(
      call.db(), call.caller.organization_id, "features", frame::default_features())));
}

}  // namespace

void register_routes(http::Router& router) {
  router.get("/v1/office/drafts", Access::member, drafts);
  router.get("/v1/office/features", Access::member, features);
}

}  // namespace zavo::areas::office
