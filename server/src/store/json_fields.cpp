/*
 * Reads a field by checking that it exists and has the wanted type before converting it, since
 * get() throws on a type mismatch.
 */
#include "store/json_fields.h"

namespace zavo::store {

std::string text_field(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag_field(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace zavo::store
