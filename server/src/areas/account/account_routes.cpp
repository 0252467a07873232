#include "areas/account/account_routes.h"

namespace zavo::areas::account {

using auth::Access;
using http::Call;
using http::Reply;

void register_routes(http::Router& router) {
  router.get("/v1/auth/config", Access::open,
             [](Call& call) { return Reply::ok(app::sign_in_configuration(call.app.settings)); });
}

}  // namespace zavo::areas::account
