#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::phone_line {

// The business's own provider account; the token is kept only as the sealing key made it.
struct ProviderAccount {
  std::string account_sid;
  std::string name;
  std::string sealed_token;
  std::string last_error;
};

// How calls reach the business's receptionist. Nothing is stored until the owner connects an
// account or ZAVO gives the business a number on its own line.
struct PhoneLine {
  bool zavo_line = false;
  std::optional<std::string> phone_number;
  std::optional<ProviderAccount> account;
};

PhoneLine load_phone_line(store::Connection& db, std::string_view organization_id);

// Whether calls can reach the receptionist: a number is in use, or the business is on ZAVO's own
// line.
bool line_ready(store::Connection& db, std::string_view organization_id);

// Connecting an account replaces the last one and forgets the number chosen from it.
void save_account(store::Connection& db, std::string_view organization_id,
                  const ProviderAccount& account, store::TimePoint at);
void save_number(store::Connection& db, std::string_view organization_id,
                 std::string_view phone_number, store::TimePoint at);
void save_zavo_line(store::Connection& db, std::string_view organization_id,
                    std::string_view phone_number, store::TimePoint at);
// Notes the last problem the provider gave with the account `account_sid`, unless another account
// was connected meanwhile.
void save_last_error(store::Connection& db, std::string_view organization_id,
                     std::string_view account_sid, std::string_view sentence, store::TimePoint at);
// Forgets the account, its token and the number; whether there was an account to forget.
bool forget_account(store::Connection& db, std::string_view organization_id, store::TimePoint at);

}  // namespace zavo::areas::phone_line
