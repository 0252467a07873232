#pragma once

#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas::redteam {

// POST .../engagements/{engagement}/targets/{target}/request-scan, body {test_type}: asks for a
// test of the target inside the engagement. Nothing is tested: the request becomes an approval a
// person decides, after every rule of the engagement is checked.
http::Reply request_scan(http::Call& call);

}  // namespace zavo::areas::redteam
