#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "http/call.h"
#include "http/reply.h"

namespace zavo::areas {

// Appends an audit event for the calling person in their business, tied to this request.
void record_event(const http::Call& call, std::string_view action, std::string sentence,
                  nlohmann::json metadata = nlohmann::json::object());

// Pausing stops new imports, drafts, decisions and actions; reading still works. The refusal
// is recorded.
std::optional<http::Reply> refuse_while_paused(const http::Call& call);

nlohmann::json business_policy(const http::Call& call);
int approval_ttl_hours(const http::Call& call);

// The path's ids are only ever letters, digits, "_" and "-": the routes' patterns say so.
inline constexpr const char* kId = "([A-Za-z0-9_-]{1,80})";

}  // namespace zavo::areas
