#pragma once

#include "areas/approved_action.h"
#include "areas/push_delivery.h"
#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas::redteam {

// POST .../engagements/{engagement}/targets/{target}/request-scan, body {test_type}: asks for a
// test of the target inside the engagement. Nothing is tested: the request becomes an approval a
// person decides, after every rule of the engagement is checked; the phones of those who asked
// about approvals are told.
http::Reply request_scan(http::Call& call, const PushDelivery& phones);

// "request_redteam_scan", "a Red Team test of example.co.nz": it is never run live from here, so
// an approved test only ever runs inside ZAVO ONE, whatever the policy lets go live.
ApprovedAction scan_request_action();

}  // namespace zavo::areas::redteam
