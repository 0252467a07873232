#pragma once

#include <optional>

#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas::redteam {

// A refusal (409 "Red Team isn't linked to this business.") unless the caller's business has its
// Red Team account set up or linked: every Red Team call needs it.
std::optional<http::Reply> refuse_unless_linked(const http::Call& call);

}  // namespace zavo::areas::redteam
