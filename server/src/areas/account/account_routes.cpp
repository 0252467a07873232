#include "areas/account/account_routes.h"

#include "auth_service/base_url.h"

namespace zavo::areas::account {

using auth::Access;
using http::Call;
using http::Reply;

void register_routes(http::Router& router) {
  router.get("/v1/auth/config", Access::open, [](Call& call) {
    const std::string own_base_url = auth_service::own_base_url(
        call.request.get_header_value("Host"), call.request.local_addr, call.request.local_port);
    return Reply::ok(app::sign_in_configuration(call.app.settings, own_base_url));
  });
}

}  // namespace zavo::areas::account
