#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

namespace zavo::store {

// JSON from outside this server (a request's body, another service's answer, a token) nests at
// most this deep. Copying, comparing and printing a value recurse once per level, so a body of a
// few hundred kilobytes nested tens of thousands deep would otherwise overflow the stack.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Whether the arrays and objects of `text` nest deeper than `limit`, counting only brackets
// outside strings. Linear, and meant to run before a parser builds anything.
bool nests_deeper_than(std::string_view text, std::size_t limit);

enum class OutsideJsonProblem { not_json, too_deep };

// The value of `text`, or why it has none: it nests deeper than kMaxJsonDepth, or it is not JSON
// (including text after a NUL, which the parser would otherwise ignore).
std::variant<nlohmann::json, OutsideJsonProblem> read_outside_json(std::string_view text);

// As nlohmann::json::parse(text, nullptr, false): a discarded value wherever read_outside_json
// finds a problem.
nlohmann::json parse_outside_json(std::string_view text);

}  // namespace zavo::store
