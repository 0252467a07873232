#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas::redteam {

// An engagement of the caller's business and one of its targets.
struct EngagementTarget {
  nlohmann::json engagement;
  nlohmann::json target;
};

// The engagement and target of those ids, or the 404 that says which couldn't be found.
std::variant<EngagementTarget, http::Reply> find_engagement_target(const http::Call& call,
                                                                   std::string_view engagement_id,
                                                                   std::string_view target_id);

http::Reply no_such_engagement();

}  // namespace zavo::areas::redteam
