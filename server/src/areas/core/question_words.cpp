/*
 * Cuts text into lower-case words and looks for words, phrases and word pairs in the result. The
 * matchers compare exactly, so their lists must be in lower case and their input should come from
 * word_list.
 */
#include "areas/core/question_words.h"

#include <algorithm>
#include <cctype>

namespace zavo::areas::core {

std::vector<std::string> word_list(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are parts of multi-byte letters in UTF-8; keeping them stops a letter
    // with a macron from splitting its word.
    if (std::isalnum(byte) != 0 || byte >= 0x80) {
      word += static_cast<char>(std::tolower(byte));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is emptied before the next word.
      word.clear();
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

bool is_one_of(std::string_view word, const WordList& wanted) {
  return std::find(wanted.begin(), wanted.end(), word) != wanted.end();
}

std::size_t find_phrase(const std::vector<std::string>& words,
                        const std::vector<std::string>& phrase) {
  // An empty phrase counts as not found; std::equal would match it at the first position.
  if (phrase.empty() || phrase.size() > words.size()) {
    return words.size();
  }
  for (std::size_t i = 0; i + phrase.size() <= words.size(); ++i) {
    if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<long>(i))) {
      return i;
    }
  }
  return words.size();
}

bool comes_before(const std::vector<std::string>& words, const WordList& first,
                  const WordList& second, const WordList& between) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!is_one_of(words[i], first)) {
      continue;
    }
    std::size_t next = i + 1;
    // In "not to be contacted" this steps over "to" and "be" and stops at "contacted". A word
    // outside `between` also stops it, and the search goes on from the next `first` word.
    while (next < words.size() && !is_one_of(words[next], second) &&
           is_one_of(words[next], between)) {
      ++next;
    }
    if (next < words.size() && is_one_of(words[next], second)) {
      return true;
    }
  }
  return false;
}

bool is_common_word(std::string_view word) {
  static const WordSet words = {
      "the",    "and",   "for",   "are",    "was",     "were",    "you",  "your",  "our",  "we",
      "what",   "when",  "where", "who",    "why",     "how",     "does", "did",   "can",  "could",
      "should", "would", "will",  "with",   "from",    "this",    "that", "there", "have", "has",
      "about",  "any",   "all",   "not",    "but",     "they",    "them", "their", "its",  "into",
      "out",    "ask",   "tell",  "know",   "much",    "many",    "some", "need",  "get",  "got",
      "had",    "been",  "which", "anyone", "anybody", "someone",
  };
  return words.contains(word);
}

WordSet meaningful_words(std::string_view text) {
  WordSet words;
  for (auto& word : word_list(text)) {
    if (word.size() < 3 || is_common_word(word)) {
      continue;
    }
    // "vans" and "van" are the same word here.
    if (word.size() > 3 && word.back() == 's') {
      // Only one "s" goes, so "glass" becomes "glas"; compare the result only with words that came
      // through here too.
      word.pop_back();
    }
    words.insert(std::move(word));
  }
  return words;
}

}  // namespace zavo::areas::core
