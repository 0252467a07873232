/*
 * Maps notification kinds to their names and back; the parser and the JSON writer walk one list,
 * whose order fixes the stored order.
 */
#include "areas/push/push_kinds.h"

#include <algorithm>
#include <array>

namespace zavo::areas::push {
namespace {

// A new kind must be added here and in kind_name, or parse_kind never recognises it.
constexpr std::array kAllKinds = {PushKind::approvals, PushKind::callbacks};

}  // namespace

std::string_view kind_name(PushKind kind) {
  return kind == PushKind::approvals ? "approvals" : "callbacks";
}

std::optional<PushKind> parse_kind(std::string_view name) {
  for (const PushKind kind : kAllKinds) {
    if (kind_name(kind) == name) {
      return kind;
    }
  }
  return std::nullopt;
}

nlohmann::json kinds_json(const std::vector<PushKind>& kinds) {
  nlohmann::json names = nlohmann::json::array();
  for (const PushKind kind : kAllKinds) {
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
      names.push_back(kind_name(kind));
    }
  }
  return names;
}

}  // namespace zavo::areas::push
