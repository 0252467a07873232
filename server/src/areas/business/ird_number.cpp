/*
 * Checks typed text as an IRD number in stages: reduce it to nine digits, hold the value against
 * the range, then compare the last digit with one worked out from the first eight. The order
 * matters, as the later stages convert and index the digits without checking them again.
 */
#include "areas/business/ird_number.h"

#include <array>
#include <optional>

namespace zavo::areas::business {
namespace {

constexpr long kLowest = 10'000'000;
constexpr long kHighest = 150'000'000;
constexpr std::array<int, 8> kWeights = {3, 2, 7, 6, 5, 4, 3, 2};
// Used when the first weighting gives 10.
constexpr std::array<int, 8> kSecondWeights = {7, 4, 3, 2, 5, 2, 7, 6};

// The check digit of the eight base digits with these weights; 10 when there is none.
int check_digit(std::string_view base, const std::array<int, 8>& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += (base[i] - '0') * weights[i];
  }
  // For base 01234567 the first weights sum to 106, remainder 7, so the digit is 4 and 012-345-674
  // passes. A remainder of 1 gives 10, which no single digit can match.
  const int remainder = sum % 11;
  return remainder == 0 ? 0 : 11 - remainder;
}

std::optional<std::string> nine_digits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '-' && c != ' ') {
      return std::nullopt;
    }
  }
  if (digits.size() == 8) {
    digits.insert(0, 1, '0');
  }
  if (digits.size() != 9) {
    return std::nullopt;
  }
  return digits;
}

}  // namespace

std::variant<std::string, IrdNumberProblem> read_ird_number(std::string_view text) {
  const auto digits = nine_digits(text);
  if (!digits) {
    return IrdNumberProblem::wrong_length;
  }
  // Nine digits fit a long even where it has 32 bits.
  const long value = std::stol(*digits);
  if (value < kLowest || value > kHighest) {
    return IrdNumberProblem::failed_check;
  }
  const std::string_view base = std::string_view(*digits).substr(0, 8);
  int check = check_digit(base, kWeights);
  // Base 01234564 sums to 100, remainder 1, hence 10. The second weights sum to 112, remainder 2,
  // so the digit is 9 and 012-345-649 passes.
  if (check == 10) {
    check = check_digit(base, kSecondWeights);
  }
  if (check == 10 || check != (*digits)[8] - '0') {
    return IrdNumberProblem::failed_check;
  }
  return digits->substr(0, 3) + "-" + digits->substr(3, 3) + "-" + digits->substr(6, 3);
}

}  // namespace zavo::areas::business
