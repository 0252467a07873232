#pragma once

#include <memory>

#include "auth_service/auth_service.h"
#include "auth_service/secret_box.h"
#include "http/router.h"

namespace zavo::auth_service {

// Each registers one group of the stand-in's calls under /auth/v1/.
void register_sign_in_routes(http::Router& router);
void register_email_code_routes(http::Router& router, std::shared_ptr<const ApiPeople> people);
void register_user_routes(http::Router& router);
void register_factor_routes(http::Router& router, std::shared_ptr<const SecretBox> box);
// The Google road answers with pages and redirects instead of JSON.
void register_google_routes(http::Router& router, std::shared_ptr<const ApiPeople> people);
// Development aids, only while development sign-in is on: the outbox and the demo
// authenticator keys.
void register_dev_routes(http::Router& router, std::shared_ptr<const SecretBox> box);

}  // namespace zavo::auth_service
