#pragma once

#include "http/router.h"

namespace zavo::areas::frame {

// The data behind the app frame and the Today, Calls, Approvals, Review, Activity, Safety,
// Settings and Plan pages, one module per group of calls.
void register_calls_routes(http::Router& router);
void register_today_routes(http::Router& router);
void register_workflow_routes(http::Router& router);
void register_approval_routes(http::Router& router);
void register_audit_routes(http::Router& router);
void register_safety_routes(http::Router& router);
void register_setup_routes(http::Router& router);
void register_business_routes(http::Router& router);
void register_billing_routes(http::Router& router);

}  // namespace zavo::areas::frame
