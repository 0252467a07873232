#pragma once

#include "areas/push_delivery.h"
#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas::redteam {

// POST .../engagements/{engagement}/targets/{target}/request-scan, body {test_type}: asks for a
// test of the target inside the engagement. Nothing is tested: the request becomes an approval a
// person decides, after every rule of the engagement is checked; the phones of those who asked
// about approvals are told.
http::Reply request_scan(http::Call& call, const PushDelivery& phones);

}  // namespace zavo::areas::redteam
