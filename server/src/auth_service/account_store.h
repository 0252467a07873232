#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// A person the authentication service knows, by e-mail. The API knows people by the same e-mail.
struct Account {
  std::string id;
  std::string email;
  std::optional<std::string> password_hash;
  // Signs in with the development password while development sign-in is on.
  bool demo = false;
  // "email" or "google": how the account was first made.
  std::string provider;
  std::optional<std::string> email_confirmed_at;
  std::optional<std::string> last_sign_in_at;
  std::string created_at;
  std::string updated_at;
};

struct NewAccount {
  std::string email;
  std::optional<std::string> password_hash;
  std::string provider = "email";
  bool confirmed = false;
  bool demo = false;
};

std::optional<Account> find_account(store::Connection& db, std::string_view id);
std::optional<Account> find_account_by_email(store::Connection& db, std::string_view email);
Account create_account(store::Connection& db, const NewAccount& account, store::TimePoint now);
// An unconfirmed account begun anew by a sign-up: a new id, password and creation time, as if
// it had not been there, since nobody has shown they own the address yet.
Account restart_unconfirmed_account(store::Connection& db, std::string_view id,
                                    std::string_view password_hash, store::TimePoint now);
// A new password of the account's own, which also confirms the e-mail: only its owner can have
// read the code that led here.
void set_password(store::Connection& db, std::string_view id, std::string_view password_hash,
                  store::TimePoint now);
void confirm_email(store::Connection& db, std::string_view id, store::TimePoint now);
void note_sign_in(store::Connection& db, std::string_view id, store::TimePoint now);

// E-mails are compared without case; they are kept trimmed and in lower case.
std::string normalise_email(std::string_view email);
bool looks_like_email(std::string_view email);
// A random UUID (version 4), the form the authentication service's ids take.
std::string new_uuid();

}  // namespace zavo::auth_service
