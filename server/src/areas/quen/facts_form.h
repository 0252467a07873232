#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace zavo::areas::quen {

// Facts as the owner sends them to save: {about, hours_note, offerings: [{name, description,
// price}], faq: [{q, a}]}. Texts are trimmed and absent ones are empty; a wrong shape or a text
// over its limit gives the sentence that says so.
std::variant<nlohmann::json, std::string> read_facts(const nlohmann::json& sent);

}  // namespace zavo::areas::quen
