#pragma once

#include <memory>

#include "auth_service/auth_service.h"
#include "auth_service/hash_pool.h"
#include "http/router.h"
#include "store/secret_box.h"

namespace zavo::auth_service {

// Each registers one group of the stand-in's calls under /auth/v1/. Those that hash passwords
// share one pool for it.
void register_sign_in_routes(http::Router& router, std::shared_ptr<HashPool> hashes);
void register_email_code_routes(http::Router& router, std::shared_ptr<const ApiPeople> people,
                                std::shared_ptr<HashPool> hashes);
void register_user_routes(http::Router& router, std::shared_ptr<HashPool> hashes);
void register_factor_routes(http::Router& router, std::shared_ptr<const store::SecretBox> box);
// The Google road answers with pages and redirects instead of JSON.
void register_google_routes(http::Router& router, std::shared_ptr<const ApiPeople> people);
// Development aids, only while development sign-in is on: the mail to demo accounts and the demo
// authenticator keys. Neither tells anything of any other account, except to a request that
// carries the outbox key (kept in the data folder) in `X-Outbox-Key`: that one reads all mail.
void register_dev_routes(http::Router& router, std::shared_ptr<const store::SecretBox> box,
                         std::string outbox_key);

}  // namespace zavo::auth_service
