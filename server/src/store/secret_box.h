#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zavo::store {

// Seals small secrets (authenticator-app keys, phone accounts' tokens) for storage with
// AES-256-GCM under a key kept outside the database, so a copy of the database alone does not give
// them away.
class SecretBox {
 public:
  // Any key text; it is hashed to the cipher's key size.
  explicit SecretBox(std::string_view key_text);

  std::string seal(std::string_view plain) const;
  // Nothing when the sealed text was changed or sealed under another key.
  std::optional<std::string> open(std::string_view sealed) const;

 private:
  std::string key_;
};

}  // namespace zavo::store
