/*
 * Spaces phone numbers out for reading and strips typed ones down to their bare characters.
 * Neither direction reports an error: a number that can't be grouped comes back unchanged, and a
 * stripped one is not checked further.
 */
#include "areas/phone_line/phone_number_text.h"

#include <algorithm>
#include <cctype>

namespace zavo::areas::phone_line {
namespace {

// Empty text fails, so readable_number may call front() on what passed.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The subscriber number in groups of three and four ("8876543" -> "887 6543"), or of four and four.
std::string grouped(std::string_view digits) {
  // Six digits split 3 and 3, seven 3 and 4, eight 4 and 4.
  const std::size_t first = digits.size() >= 8 ? 4 : 3;
  if (digits.size() <= first) {
    return std::string(digits);
  }
  return std::string(digits.substr(0, first)) + " " + std::string(digits.substr(first));
}

}  // namespace

std::string readable_number(std::string_view e164) {
  constexpr std::string_view kCountry = "+64";
  if (!e164.starts_with(kCountry) || !all_digits(e164.substr(kCountry.size()))) {
    return std::string(e164);
  }
  const std::string_view national = e164.substr(kCountry.size());
  // Mobiles take a two-digit prefix (21, 22, 27...), landlines a one-digit area code.
  const std::size_t prefix = national.front() == '2' ? 2 : 1;
  // Six to eight digits must follow the prefix: "98876543" is "9" and seven more.
  if (national.size() < prefix + 6 || national.size() > prefix + 8) {
    return std::string(e164);
  }
  return std::string(kCountry) + " " + std::string(national.substr(0, prefix)) + " " +
         grouped(national.substr(prefix));
}

// Other characters stay, a leading "+" among them.
std::string compact_number(std::string_view typed) {
  std::string compact;
  for (const char c : typed) {
    if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') {
      compact += c;
    }
  }
  return compact;
}

}  // namespace zavo::areas::phone_line
