#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "store/database.h"

namespace zavo::store {

// Small per-business documents, each owned by one area (policy and admin status, business
// details, billing, features, onboarding), in the table the account area makes. Each is read and
// written whole.
std::optional<nlohmann::json> read_org_setting(Connection& db, std::string_view organization_id,
                                               std::string_view key);
nlohmann::json read_org_setting_or(Connection& db, std::string_view organization_id,
                                   std::string_view key, nlohmann::json fallback);
void write_org_setting(Connection& db, std::string_view organization_id, std::string_view key,
                       const nlohmann::json& value);

}  // namespace zavo::store
