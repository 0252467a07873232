#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "areas/core/offline_brain.h"

namespace zavo::areas::core {

// "1 call", "3 calls".
std::string plural(std::size_t count, std::string_view one, std::string_view many);
std::string joined(const std::vector<std::string>& parts, std::string_view separator);
std::string sentence_case(std::string text);
// Money as the console shows it: 342700 is "$3,427.00".
std::string dollars(long cents);

// At most `most` of `lines` as list lines, then "And N more." for the rest, so that an answer
// stays short however long the business's history grows.
std::string list_lines(const std::vector<std::string>& lines, std::size_t most);

AnswerAction open(std::string_view target, std::string_view label);
// An answer drawn from the business's records.
Answer known(std::string text, std::vector<AnswerAction> actions, std::vector<std::string> sources);

}  // namespace zavo::areas::core
