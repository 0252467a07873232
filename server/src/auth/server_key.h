#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zavo::auth {

struct KeyProblem {
  std::string message;
};

// The key that signs tokens. A key given in the settings wins; otherwise the key file in the data
// folder is read, or made with fresh random bytes and permissions for its owner only.
std::variant<std::string, KeyProblem> load_server_key(const std::optional<std::string>& configured,
                                                      const std::filesystem::path& key_file);

}  // namespace zavo::auth
