#pragma once

#include "http/reply.h"
#include "http/router.h"

namespace zavo::areas::redteam {

// POST .../engagements/{engagement}/targets/{target}/verify: looks up the target's TXT record in
// DNS and, when it holds the target's value, marks the target verified. DNS can take seconds to
// answer, so it is asked between two short transactions and the database is never held meanwhile.
http::Reply verify_target(http::StagedCall& staged);

}  // namespace zavo::areas::redteam
