#pragma once

#include <chrono>
#include <string>

namespace zavo::settings {

// How the local stand-in for the authentication service behaves. The keys are filled in at start
// from the data folder when they are not given.
struct StandInSettings {
  // Demo accounts sign in with this password while development sign-in is on.
  std::string development_password = "kowhai-demo-2026";
  // PBKDF2-HMAC-SHA256 rounds for stored passwords; tests lower it to stay fast.
  int password_iterations = 600000;
  std::chrono::seconds access_token_lifetime{3600};
  std::chrono::seconds code_lifetime{600};
  // Opens the whole outbox (mail to every address, not only the demo accounts') to whoever
  // sends it; it is kept in the data folder, so it tells nothing the database would not.
  std::string outbox_key;
};

}  // namespace zavo::settings
