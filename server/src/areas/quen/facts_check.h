#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::areas::quen {

// The receptionist repeats what the owner approved, so it must not promise what nobody on the
// phone can check: guarantees, cures, "always"/"never", or "free" for something with a price.
// Deterministic: a fixed list of words, matched as whole words without regard to case.

// The words in `text` that make such a promise, or nothing.
std::optional<std::string> unverifiable_promise(std::string_view text);

// The same for a service, which is also held when called free while it has a price.
std::optional<std::string> unverifiable_offering(std::string_view name,
                                                 std::string_view description,
                                                 std::string_view price);

// The sentence that says which of the facts ({about, hours_note, offerings, faq}) holds such a
// promise, the first one found; nothing when they all pass.
std::optional<std::string> held_facts(const nlohmann::json& facts);

}  // namespace zavo::areas::quen
