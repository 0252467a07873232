#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "store/secret_box.h"
#include "webpush/p256_key.h"

namespace zavo::webpush {

// This server's identity towards push services (its VAPID key pair): made once and kept in
// `key_file` sealed by `box`, since whoever holds the private key can send to every subscribed
// phone. A sentence when the file can't be read, written or opened with this box.
std::variant<P256Key, std::string> load_vapid_key(const std::filesystem::path& key_file,
                                                  const store::SecretBox& box);

}  // namespace zavo::webpush
