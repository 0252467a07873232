#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zavo::auth {

enum class Role { viewer, operator_, approver, admin };

// Any role this server does not know reads only, like "viewer".
Role parse_role(std::string_view text);

// What a call needs from its caller.
enum class Access {
  open,       // nothing: sign-in configuration and development sign-in
  signed_in,  // a valid token; no business yet (listing or creating businesses)
  member,     // a member of the chosen business, any role: reading
  operate,    // operator, approver or admin: preparing work
  decide,     // approver or admin: approving and rejecting
  admin,      // admin: admin tools
};

bool role_allows(Role role, Access access);
// The plain sentence for a member whose role falls short of `access`.
std::string refusal_for(Access access);

// Who is calling. `organization_id` is empty for calls that need only a sign-in.
struct Caller {
  std::string user_id;
  // From the authentication service's token: how a person new to the API is known there.
  std::string email;
  std::string display_name;
  std::string organization_id;
  std::string organization_name;
  std::string role_name;
  Role role = Role::viewer;
};

}  // namespace zavo::auth
