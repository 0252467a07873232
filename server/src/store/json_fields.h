#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zavo::store {

// Readers of one field of a stored document or another service's answer, where a field may be
// missing or hold something else: those read as empty, so a reply or a sentence is still made.

// The string at `key`; "" when `object` is no object, lacks the key or holds no string there.
std::string text_field(const nlohmann::json& object, std::string_view key);
// Whether `key` holds true; false for anything else.
bool flag_field(const nlohmann::json& object, std::string_view key);

}  // namespace zavo::store
