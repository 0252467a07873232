#pragma once

#include <string>
#include <string_view>

#include "settings/push_settings.h"
#include "webpush/message_encryption.h"
#include "webpush/p256_key.h"

namespace zavo::webpush {

// One browser's subscription: where its push service takes messages for it, and its keys.
struct Subscription {
  std::string endpoint;
  SubscriptionKeys keys;
};

// How sending one message went.
struct Delivery {
  enum class Outcome {
    delivered,
    // The push service no longer knows the subscription (404 or 410): it is to be forgotten.
    gone,
    failed,
  };
  Outcome outcome = Outcome::failed;
  // For the log when it failed: a plain sentence that names the push service's host at most,
  // never the keys.
  std::string problem;
};

// Sends messages to push services as this server (RFC 8030, 8291 and 8292). Each message goes
// through the address guard the website reader uses: the push service's host must resolve to
// public addresses only, the connection goes to the checked address itself, https is verified,
// redirects aren't followed, and everything is over within the settings' timeout. Safe to use
// from several threads at once.
class PushSender {
 public:
  PushSender(P256Key key, settings::PushSettings settings);

  // The key browsers subscribe with (the application server key), base64url.
  const std::string& public_key() const { return public_key_; }
  // Encrypts `payload` for the subscription and posts it to its push service.
  Delivery send(const Subscription& subscription, std::string_view payload) const;

 private:
  P256Key key_;
  settings::PushSettings settings_;
  std::string public_key_;
};

}  // namespace zavo::webpush
