#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth_service/account_store.h"
#include "settings/server_settings.h"

namespace zavo::auth_service {

// Why a new password is too weak (the console checks the same rules first), or nothing.
std::optional<std::string> password_weakness(std::string_view password, std::string_view email);

// Whether `password` opens the account of an address (nothing: the address has none): the
// account's own stored hash, or else the development password for a demo account while
// development sign-in is on. Exactly one password hash is computed whatever the account, so
// neither the time nor the work tells whether an address has an account. It takes as long as a
// hash: call it outside any transaction.
bool password_opens(const std::optional<Account>& account, std::string_view password,
                    const settings::ServerSettings& settings);

}  // namespace zavo::auth_service
