/*
 * Turns stored role text into a Role, tests it against what a call needs, and words the refusal
 * when it falls short.
 */
#include "auth/access.h"

namespace zavo::auth {

Role parse_role(std::string_view text) {
  if (text == "admin") {
    return Role::admin;
  }
  if (text == "approver") {
    return Role::approver;
  }
  if (text == "operator") {
    return Role::operator_;
  }
  // Unknown text falls to the role with the fewest rights, so a misspelt role can read but not
  // change anything.
  return Role::viewer;
}

bool role_allows(Role role, Access access) {
  switch (access) {
    case Access::open:
    case Access::signed_in:
    case Access::member:
      return true;
    case Access::operate:
      return role != Role::viewer;
    case Access::decide:
      return role == Role::approver || role == Role::admin;
    case Access::admin:
      return role == Role::admin;
  }
  // Reached only by a value outside the enum, which is refused.
  return false;
}

std::string refusal_for(Access access) {
  switch (access) {
    case Access::operate:
      return "Only an operator, approver or admin can do that. You can still read everything.";
    case Access::decide:
      return "Only an approver or admin can decide.";
    case Access::admin:
      return "Only an admin can do that.";
    default:
      return "You don't have access to that.";
  }
}

}  // namespace zavo::auth
