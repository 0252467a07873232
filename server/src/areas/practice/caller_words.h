#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::areas::practice {

// Reading what a caller typed: whole words without regard to case, money, clock times and phone
// numbers. Text from outside is only ever scanned here, never used as a pattern.

// One word of a text, in lower case, with where it stands in the text.
struct Word {
  std::string text;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The words of `text`: runs of letters and digits, with apostrophes inside a word ("that's") and
// any letter outside ASCII ("Mānuka") kept. A curly apostrophe counts as a straight one.
std::vector<Word> words_of(std::string_view text);

// Where `phrase` (lower case words separated by single spaces) starts among `words` as whole
// words, looking from `from`; nothing when it isn't there.
std::optional<std::size_t> find_phrase(std::span<const Word> words, std::string_view phrase,
                                       std::size_t from = 0);
bool has_any(std::span<const Word> words, std::span<const std::string_view> phrases);

// The words that carry meaning for matching a question with a service or an answer, each without
// a plural "s" ("drains" and "drain" match). Small words ("the", "how", "you") are left out.
std::set<std::string> meaningful_stems(std::string_view text);

// Whether the text asks something: it ends with "?" or starts with a question word.
bool is_question(std::string_view text);

// A money amount as written: "$50", "$1,200.50", "50 dollars". `value` is the number without
// commas or trailing zeros after a decimal point, so "$95" and "95.00 dollars" compare equal.
struct Money {
  std::string value;
  std::string shown;  // "$" and the figure as written
};
std::vector<Money> money_in(std::string_view text);
// Every figure in the text, written the way Money::value is.
std::vector<std::string> figures_in(std::string_view text);

// A time of day named in the text: "8 pm", "7:30am", "8.30 p.m.", "20:00", "noon".
struct ClockTime {
  int minutes = 0;  // after midnight
};
std::optional<ClockTime> clock_time_in(std::string_view text);

// A New Zealand phone number as typed ("021 555 0199", "04-555 0142", "+64 21 555 0199"): it
// starts with 0, + or (0, and holds 7 to 15 digits. Its place in the text, to cut it out.
struct PhoneNumber {
  std::string text;
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::optional<PhoneNumber> phone_number_in(std::string_view text);

}  // namespace zavo::areas::practice
