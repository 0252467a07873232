#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavo::areas::call_summaries {

// The most addresses that get call summaries.
inline constexpr std::size_t kMostRecipients = 10;

// An address mail can go to: one "@" with a name before it and a domain of at least two labels
// after it, nothing that separates or quotes addresses in a mail header, no spaces or control
// characters, at most 254 characters.
bool is_email_address(std::string_view text);

// The addresses to keep from what the admin sent (an array of text): each trimmed, empty ones
// dropped, the same address twice kept once as first written (letter case aside). A plain
// sentence instead when the list or an address won't do.
std::variant<std::vector<std::string>, std::string> clean_recipients(const nlohmann::json& given);

}  // namespace zavo::areas::call_summaries
