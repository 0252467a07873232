#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/database.h"
#include "store/secret_box.h"

namespace zavo::auth_service {

// An authenticator app (TOTP) of one account: "unverified" until its first code is entered.
struct Factor {
  std::string id;
  std::string account_id;
  std::string friendly_name;
  std::string sealed_secret;
  std::string status;
  // The last time step whose code was taken, so that one code never works twice.
  std::int64_t last_used_step = 0;
  std::string created_at;
  std::string updated_at;

  bool verified() const { return status == "verified"; }
};

std::vector<Factor> list_factors(store::Connection& db, std::string_view account_id);
std::optional<Factor> find_factor(store::Connection& db, std::string_view account_id,
                                  std::string_view factor_id);
Factor create_factor(store::Connection& db, std::string_view account_id,
                     std::string_view friendly_name, std::string_view sealed_secret, bool verified,
                     store::TimePoint now);
void delete_factor(store::Connection& db, std::string_view factor_id);
void note_factor_used(store::Connection& db, std::string_view factor_id, std::int64_t step,
                      store::TimePoint now);

// A new random authenticator key (160 bits, as RFC 4226 recommends).
std::string new_totp_key();
std::optional<std::string> factor_key(const Factor& factor, const store::SecretBox& box);

// The factor as the authentication service lists it in the user object.
nlohmann::json factor_json(const Factor& factor);

// A challenge ties the next code to one factor and one session for a short time.
struct Challenge {
  std::string id;
  std::string factor_id;
  std::string session_id;
  store::TimePoint expires_at;
};
Challenge create_challenge(store::Connection& db, std::string_view factor_id,
                           std::string_view session_id, store::TimePoint now);
// The live, unused challenge of this factor and session; it is used up.
std::optional<Challenge> take_challenge(store::Connection& db, std::string_view challenge_id,
                                        std::string_view factor_id, std::string_view session_id,
                                        store::TimePoint now);

}  // namespace zavo::auth_service
