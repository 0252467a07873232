#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zavo::auth_service {

// The stand-in's Google consent page: pick a demo Google account, type another address that is
// new here, or cancel. Every form posts the flow id back to /auth/v1/callback.
std::string consent_page(std::string_view flow_id, const std::vector<std::string>& demo_emails,
                         std::string_view problem);
// A plain page for a request that cannot go back to the console.
std::string problem_page(std::string_view message);

}  // namespace zavo::auth_service
