#pragma once

#include <string_view>

namespace zavo::areas::phone_line {

// An Account SID as the provider writes them: "AC" and 32 hex digits.
bool is_account_sid(std::string_view text);

// A provider's id of one of its records (a phone number's "PN..."): letters and digits only, so it
// can go into an address as it is.
bool is_record_sid(std::string_view text);

}  // namespace zavo::areas::phone_line
