/*
 * Formats counts, money and lists for answers, and builds the answers and their open actions.
 */
#include "areas/core/answer_text.h"

#include <cctype>

namespace zavo::areas::core {

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const auto& part : parts) {
    // The separator goes in once there is text before it, so empty leading parts add none: "",
    // "a", "", "b" joined by ", " give "a, , b".
    if (!text.empty()) {
      text += separator;
    }
    text += part;
  }
  return text;
}

std::string sentence_case(std::string text) {
  if (!text.empty()) {
    // toupper is undefined for negative values, hence the cast to unsigned char. Only the first
    // byte is changed.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string dollars(long cents) {
  const bool negative = cents < 0;
  const unsigned long whole = static_cast<unsigned long>(negative ? -cents : cents);
  std::string units = std::to_string(whole / 100);
  // Commas go in from the right, so earlier positions stay valid: 123456789 cents has units
  // "1234567", which gets commas at 4 and then 1, giving "$1,234,567.89". `at` is signed so that
  // it can drop below zero and end the loop.
  for (auto at = static_cast<long>(units.size()) - 3; at > 0; at -= 3) {
    units.insert(static_cast<std::size_t>(at), ",");
  }
  const auto rest = whole % 100;
  return std::string(negative ? "-" : "") + "$" + units + "." + (rest < 10 ? "0" : "") +
         std::to_string(rest);
}

std::string list_lines(const std::vector<std::string>& lines, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < most; ++i) {
    text += "- " + lines[i] + "\n";
  }
  if (lines.size() > most) {
    text += "And " + std::to_string(lines.size() - most) + " more.\n";
  }
  return text;
}

AnswerAction open(std::string_view target, std::string_view label) {
  return {"open", std::string(label), std::string(target), ""};
}

Answer known(std::string text, std::vector<AnswerAction> actions,
             std::vector<std::string> sources) {
  // list_lines ends its lines with a newline, which is dropped here when the list closes the
  // answer.
  while (text.ends_with('\n')) {
    text.pop_back();
  }
  return {std::move(text), std::move(actions), std::move(sources), true, true};
}

}  // namespace zavo::areas::core
