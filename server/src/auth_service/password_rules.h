#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth_service/account_store.h"
#include "settings/server_settings.h"

namespace zavo::auth_service {

// Why a new password is too weak (the console checks the same rules first), or nothing.
std::optional<std::string> password_weakness(std::string_view password, std::string_view email);

// Whether `password` opens `account`: its own stored hash, or the development password for a demo
// account while development sign-in is on.
bool password_opens(const Account& account, std::string_view password,
                    const settings::ServerSettings& settings);

// Spends the time of one password check, so an unknown e-mail answers as slowly as a known one.
void spend_password_check_time(std::string_view password, const settings::ServerSettings& settings);

}  // namespace zavo::auth_service
