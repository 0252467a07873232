#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/call.h"
#include "http/reply.h"
#include "store/database.h"

namespace zavo::areas::products {

// The receptionist business is the organisation's linked "quen" product account, so the
// receptionist, its phone line and its voices all ask here.

// The receptionist business id of the organisation ("qb_" + its id), or nothing when the
// organisation has no receptionist account set up or linked.
std::optional<std::string> own_quen_business(store::Connection& db,
                                             std::string_view organization_id);

// A refusal (404 "That business isn't one of yours.") unless `business` is the caller's own.
std::optional<http::Reply> refuse_unless_own_quen_business(const http::Call& call,
                                                           std::string_view business);

}  // namespace zavo::areas::products
