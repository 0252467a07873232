#pragma once

#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::account {

struct NewBusiness {
  std::string id;  // empty: a new random id
  std::string name;
  std::string trade;  // empty until the owner chooses one
  std::string area;
  // Made for trying the console out: reachable by development sign-in.
  bool demo = false;
};

// Creates a business with this server's starting settings: safety policy, admin status, business
// details, features, plan, and the phone and office connections (demo data, never imported).
// Returns its id.
std::string create_business(store::Connection& db, const NewBusiness& business,
                            store::TimePoint now);

// Creates a business with the user as its admin, adding the user when new. Returns its id.
std::string start_business(store::Connection& db, std::string_view user_id,
                           std::string_view owner_name, std::string_view email,
                           const std::string& business_name, store::TimePoint now, bool demo);

}  // namespace zavo::areas::account
