#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::areas::core {

using WordSet = std::set<std::string, std::less<>>;
using WordList = std::vector<std::string_view>;

// The words of a text in lower case; anything but letters and digits separates them, so
// "Aroha's" is "aroha" and "s", and "don't" is "don" and "t".
std::vector<std::string> word_list(std::string_view text);

// Whether `word` is one of `wanted`.
bool is_one_of(std::string_view word, const WordList& wanted);

// Where the words of `phrase` follow one another in `words`, or words.size() when they don't.
std::size_t find_phrase(const std::vector<std::string>& words,
                        const std::vector<std::string>& phrase);

// Whether a word of `first` comes before a word of `second` with only words of `between` (none,
// when it is empty) between them: "not to be contacted", "call back".
bool comes_before(const std::vector<std::string>& words, const WordList& first,
                  const WordList& second, const WordList& between = {});

// Words too common to carry what a question is about: "what", "the", "about", "much".
bool is_common_word(std::string_view word);

// The words of a text that carry meaning: no common words, none shorter than three letters,
// and "vans" the same as "van".
WordSet meaningful_words(std::string_view text);

}  // namespace zavo::areas::core
