#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "webpush/p256_key.h"

namespace zavo::webpush {

// How long a signed token stays good. Push services take at most 24 hours.
inline constexpr std::chrono::hours kTokenLifetime{12};

// The Authorization value of a message to the push service at `audience` (its origin, such as
// "https://fcm.googleapis.com"), as RFC 8292 writes it: "vapid t=<JWT>, k=<public key>". The JWT
// is signed with `key` (ES256), runs out kTokenLifetime after `now`, and names `contact` as the
// one to write to about the messages.
std::string vapid_authorization(const P256Key& key, std::string_view audience,
                                std::string_view contact, store::TimePoint now);

}  // namespace zavo::webpush
