#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/identify.h"
#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::account {

// `demo`: made for trying the console out, and so reachable by development sign-in.
void insert_organization(store::Connection& db, std::string_view id, std::string_view name,
                         bool demo, store::TimePoint now);
void add_member(store::Connection& db, std::string_view user_id, std::string_view organization_id,
                std::string_view role);
// Adds the user when new; keeps an existing user's name.
void ensure_user(store::Connection& db, std::string_view user_id, std::string_view display_name,
                 std::string_view email, bool demo, store::TimePoint now);
bool user_exists(store::Connection& db, std::string_view user_id);
bool any_business(store::Connection& db);
// Every business's id, oldest first.
std::vector<std::string> business_ids(store::Connection& db);

// Who calls the API: the directory the token check looks people up in.
auth::MemberDirectory member_directory();

struct MemberOf {
  std::string id;
  std::string name;
  std::string role;
};
// The user's businesses by name.
std::vector<MemberOf> businesses_of(store::Connection& db, std::string_view user_id);

struct DemoAccount {
  std::string user_id;
  std::string organization_id;
  std::string display_name;
  std::string organization_name;
  std::string role;
};
// Every membership of a demo person in a demo business, oldest business first and within it by
// role, as development sign-in lists them.
std::vector<DemoAccount> demo_memberships(store::Connection& db);

struct Member {
  std::string display_name;
  std::string email;  // empty when unknown
};
// A demo person's membership of a demo business.
std::optional<Member> demo_member_of(store::Connection& db, std::string_view user_id,
                                     std::string_view organization_id);

// For the authentication stand-in: whether anyone has this e-mail, and every demo person with one.
bool knows_email(store::Connection& db, std::string_view email);
struct PersonWithEmail {
  std::string email;  // trimmed, lower case
  bool admin = false;
};
std::vector<PersonWithEmail> demo_people_with_email(store::Connection& db);

}  // namespace zavo::areas::account
