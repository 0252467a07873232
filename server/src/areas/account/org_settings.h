#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "store/database.h"

namespace zavo::areas::account {

// Small per-business documents, each owned by one area (policy and admin status, business
// details, billing, features, onboarding). Each is read and written whole.
std::optional<nlohmann::json> read_org_setting(store::Connection& db,
                                               std::string_view organization_id,
                                               std::string_view key);
nlohmann::json read_org_setting_or(store::Connection& db, std::string_view organization_id,
                                   std::string_view key, nlohmann::json fallback);
void write_org_setting(store::Connection& db, std::string_view organization_id,
                       std::string_view key, const nlohmann::json& value);

}  // namespace zavo::areas::account
