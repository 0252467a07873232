#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace zavo::areas::push {

// What a person can ask their phone to be told of.
enum class PushKind {
  approvals,  // something waits for someone's OK
  callbacks,  // a caller asked for a call back
};

std::string_view kind_name(PushKind kind);
std::optional<PushKind> parse_kind(std::string_view name);

// ["approvals", "callbacks"] as stored and audited, each once, in that order.
nlohmann::json kinds_json(const std::vector<PushKind>& kinds);

}  // namespace zavo::areas::push
