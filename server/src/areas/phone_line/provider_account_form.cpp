/*
 * Checks the form of provider ids by their characters alone, without asking the provider.
 */
#include "areas/phone_line/provider_account_form.h"

#include <algorithm>
#include <cctype>

namespace zavo::areas::phone_line {

// The length is tested first, so skipping two characters stays inside the text.
bool is_account_sid(std::string_view text) {
  return text.size() == 34 && text.starts_with("AC") &&
         std::all_of(text.begin() + 2, text.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool is_record_sid(std::string_view text) {
  return !text.empty() && text.size() <= 64 &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace zavo::areas::phone_line
