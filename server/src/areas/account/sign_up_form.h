#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "http/reply.h"

namespace zavo::areas::account {

// The fields of a new business: its name and, when given, its owner's name (trimmed).
struct SignUpForm {
  std::string business_name;
  std::string your_name;
};

// Reads and checks the form; a problem comes back as the reply to send.
std::variant<SignUpForm, http::Reply> read_sign_up_form(const nlohmann::json& body);

}  // namespace zavo::areas::account
