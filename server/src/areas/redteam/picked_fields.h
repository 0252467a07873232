#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace zavo::areas::redteam {

// The document's fields of those names, null for any it lacks: what a reply shows of a record.
inline nlohmann::json picked_fields(const nlohmann::json& document,
                                    std::initializer_list<const char*> keys) {
  nlohmann::json picked = nlohmann::json::object();
  for (const char* key : keys) {
    picked[key] = document.value(key, nlohmann::json());
  }
  return picked;
}

}  // namespace zavo::areas::redteam
