/*
 * Answers the sign-in configuration call here and hands the router on to the development sign-in
 * and profile groups. Only the development group also takes the job runner, because its stream
 * route submits jobs to it.
 */
#include "areas/account/account_routes.h"

#include "areas/account/sign_in_config.h"
#include "http/own_base_url.h"

namespace zavo::areas::account {

using auth::Access;
using http::Call;
using http::Reply;

void register_routes(http::Router& router, const AreaServices& services) {
  router.get("/v1/auth/config", Access::open, [](Call& call) {
    const std::string own_base_url =
        http::own_base_url(call.request.header("Host").value_or(""), call.request.local_address,
                           call.request.local_port);
    return Reply::ok(sign_in_configuration(call.app.settings, own_base_url));
  });
  register_dev_sign_in_routes(router, services.jobs);
  register_profile_routes(router);
}

}  // namespace zavo::areas::account
