/*
 * Turns a sign-up body into a form or the reply that refuses it. The business name is required; a
 * missing owner's name becomes empty, leaving the caller to choose a fallback.
 */
#include "areas/account/sign_up_form.h"

#include "http/json_body.h"

namespace zavo::areas::account {

std::variant<SignUpForm, http::Reply> read_sign_up_form(const nlohmann::json& body) {
  http::BodyFields fields(body);
  SignUpForm form;
  form.business_name = fields.required_text("business_name", "The business name", 2, 100);
  form.your_name = fields.line("your_name", "Your name").value_or("");
  if (fields.problem()) {
    return *fields.problem();
  }
  if (http::character_count(form.your_name) > 80) {
    return http::Reply::fail(400, "Your name can be at most 80 characters.");
  }
  return form;
}

}  // namespace zavo::areas::account
