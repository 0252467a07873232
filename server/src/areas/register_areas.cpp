/*
 * Fills one router by calling the register functions of the account, frame and office groups in
 * turn. The router is changed in place, so a new group's calls are added here only once its own
 * register function is called too.
 */
#include "areas/register_areas.h"

#include "areas/account/account_routes.h"
#include "areas/frame/frame_routes.h"
#include "areas/office/office_routes.h"

namespace zavo::areas {

void register_areas(http::Router& router) {
  account::register_routes(router);
  account::register_dev_sign_in_routes(router);
  account::register_profile_routes(router);
  frame::register_calls_routes(router);
  frame::register_today_routes(router);
  frame::register_workflow_routes(router);
  frame::register_approval_routes(router);
  frame::register_audit_routes(router);
  frame::register_safety_routes(router);
  frame::register_setup_routes(router);
  frame::register_business_routes(router);
  frame::register_billing_routes(router);
  office::register_routes(router);
}

}  // namespace zavo::areas
