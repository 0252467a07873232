/*
 * Finds words, phrases, prices, figures, clock times and phone numbers in free text. The word
 * functions build on words_of, which yields lower-case words with their byte positions; phrase
 * search, stems and question detection work on that list. The number functions scan the text
 * itself and share figure_end and figure_value, so "1,200.00" and "1200" come out as the same
 * value. Matching is done in lower case, and ASCII lowering keeps every byte in place, so
 * positions found in a lowered copy also hold in the original. Nothing is kept between calls.
 */
#include "areas/practice/caller_words.h"

#include <algorithm>
#include <iterator>

namespace zavo::areas::practice {
namespace {

// Left out when matching by meaning: they say nothing about which service or answer is meant.
constexpr std::string_view kSmallWords[] = {
    "a",     "an",    "the",    "and",    "or",     "but",   "of",   "to",    "in",     "on",
    "at",    "for",   "from",   "with",   "by",     "about", "is",   "are",   "was",    "were",
    "be",    "been",  "am",     "i",      "i'm",    "i've",  "i'd",  "me",    "my",     "mine",
    "you",   "your",  "you're", "we",     "we're",  "our",   "us",   "it",    "it's",   "its",
    "this",  "that",  "that's", "these",  "those",  "there", "here", "what",  "what's", "when",
    "where", "which", "who",    "why",    "how",    "do",    "does", "did",   "can",    "could",
    "will",  "would", "should", "may",    "might",  "must",  "have", "has",   "had",    "get",
    "got",   "give",  "any",    "some",   "just",   "also",  "so",   "if",    "then",   "than",
    "too",   "very",  "really", "please", "thanks", "thank", "hi",   "hello", "hey",    "kia",
    "ora",   "need",  "want",   "like",   "know",   "tell",
};

// Compared with the first word only. Contractions must be listed with a straight apostrophe, the
// form words_of produces.
constexpr std::string_view kQuestionWords[] = {
    "who", "what", "what's", "when",  "where", "why",   "how",    "which", "do",  "does", "did",
    "is",  "are",  "can",    "could", "will",  "would", "should", "have",  "has", "may",
};

// Written out rather than using isalnum, so the locale has no say and bytes of UTF-8 characters
// beyond ASCII don't count as letters.
bool is_ascii_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Text that ends too early simply compares unequal. `at` may equal the text's size, but substr
// throws if it is larger.
bool starts_at(std::string_view text, std::size_t at, std::string_view expected) {
  return text.substr(at, expected.size()) == expected;
}

// The length of an apostrophe at `at` (straight, or a curly one in UTF-8), else 0.
std::size_t apostrophe_at(std::string_view text, std::size_t at) {
  if (text[at] == '\'') {
    return 1;
  }
  // Both curly forms take three bytes in UTF-8.
  if (starts_at(text, at, "\u2019") || starts_at(text, at, "\u2018")) {
    return 3;
  }
  return 0;
}

// The length of a character at `at` that separates words: ASCII other than letters and digits,
// a no-break space, or general punctuation (dashes, quotes, ellipsis); 0 for a word's character.
std::size_t separator_at(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  // A straight apostrophe counts as a separator here, and a curly one does further down, so
  // words_of has to ask apostrophe_at first.
  if (c < 0x80) {
    return is_ascii_alnum(c) ? 0 : 1;
  }
  if (starts_at(text, at, "\u00a0")) {
    return 2;
  }
  // The lead byte 0xE2 followed by 0x80 or 0x81 covers U+2000 to U+207F. Other characters beyond
  // ASCII fall through and stay part of the word, such as a vowel with a macron.
  if (c == 0xe2 && at + 2 < text.size()) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second == 0x80 || second == 0x81) {
      return 3;
    }
  }
  return 0;
}

// Cuts common plural endings so that singular and plural meet: "cavities" gives "cavity",
// "brushes" gives "brush" and "crowns" gives "crown". The result is only for comparing with other
// stems, not for showing.
std::string stem(std::string word) {
  // A tail counts only with at least three bytes before it, so "bus" stays whole.
  const auto ends = [&](std::string_view tail) {
    return word.size() > tail.size() + 2 && word.ends_with(tail);
  };
  if (ends("ies")) {
    word.replace(word.size() - 3, 3, "y");
  } else if (ends("ches") || ends("shes") || ends("sses") || ends("xes")) {
    word.resize(word.size() - 2);
  } else if (ends("s") && !ends("ss") && !ends("us") && !ends("'s")) {
    // Words such as "class", "virus" and "dentist's" keep their ending.
    word.pop_back();
  }
  return word;
}

// A figure at `at`: digits, commas between digits, and decimals after a point. Its end, or `at`
// when there is no figure.
std::size_t figure_end(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_digit(text[end])) {
    ++end;
    // A comma is taken only with a digit on both sides, so the one in "150, please" ends the
    // figure.
    if (end + 1 < text.size() && text[end] == ',' && is_digit(text[end + 1])) {
      ++end;
    }
  }
  // The point needs a digit after it, so a full stop at the end of a sentence is left out.
  if (end > at && end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1])) {
    ++end;
    while (end < text.size() && is_digit(text[end])) {
      ++end;
    }
  }
  return end;
}

// Brings a figure to one spelling, so that equal amounts are equal strings: "1,200.50" gives
// "1200.5", and "007.00" gives "7". The figure must start with a digit, as those from figure_end
// do.
std::string figure_value(std::string_view figure) {
  std::string whole;
  std::string decimals;
  bool after_point = false;
  for (const char c : figure) {
    if (c == '.') {
      after_point = true;
    } else if (is_digit(c)) {
      (after_point ? decimals : whole) += c;
    }
  }
  // Drops leading zeros but keeps the last digit, so "000" becomes "0" and not an empty string.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  while (!decimals.empty() && decimals.back() == '0') {
    decimals.pop_back();
  }
  return decimals.empty() ? whole : whole + "." + decimals;
}

// Whether a figure may start at `at`: not inside a word or another figure.
bool figure_starts(std::string_view text, std::size_t at) {
  if (!is_digit(text[at])) {
    return false;
  }
  if (at == 0) {
    return true;
  }
  const char before = text[at - 1];
  // A point or comma before the digit also rules it out, so the "5" in "3.5" does not start a
  // figure of its own.
  return !is_ascii_alnum(static_cast<unsigned char>(before)) && before != '.' && before != ',';
}

// The word must end there too: "pm" is found in "3pm." but not in "3pmx". `word` has to be in
// lower case, as the callers pass lowered text.
bool word_follows(std::string_view text, std::size_t at, std::string_view word) {
  return starts_at(text, at, word) &&
         (at + word.size() == text.size() ||
          !is_ascii_alnum(static_cast<unsigned char>(text[at + word.size()])));
}

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
  return lowered;
}

}  // namespace

// Each word carries its lowered text and its start and end in bytes of the original, the end being
// one past the last byte. Curly apostrophes become straight, so the text can be shorter than its
// span: "What’s" gives "what's", six bytes, with the span 0 to 8.
std::vector<Word> words_of(std::string_view text) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (apostrophe_at(text, at) > 0 || separator_at(text, at) > 0) {
      // At least one of the two lengths is above zero here, so the scan moves on.
      at += std::max(apostrophe_at(text, at), separator_at(text, at));
      continue;
    }
    Word word{{}, at, at};
    while (at < text.size()) {
      if (const auto apostrophe = apostrophe_at(text, at); apostrophe > 0) {
        const auto next = at + apostrophe;
        // An apostrophe stays only between two word characters. At the end of a word, or before a
        // space, it closes the word and the outer loop skips it.
        if (next >= text.size() || apostrophe_at(text, next) > 0 || separator_at(text, next) > 0) {
          break;
        }
        word.text += '\'';
        at = next;
      } else if (separator_at(text, at) > 0) {
        break;
      } else {
        word.text += lower(text[at]);
        ++at;
      }
    }
    word.end = at;
    words.push_back(std::move(word));
  }
  return words;
}

// Returns the index of the first matching word at or after `from`, not a byte position. The phrase
// must be in lower case with straight apostrophes and single spaces, because whole words are
// compared exactly. An empty phrase matches at `from` itself, as long as that is not past the end
// of the list.
std::optional<std::size_t> find_phrase(std::span<const Word> words, std::string_view phrase,
                                       std::size_t from) {
  std::vector<std::string_view> phrase_words;
  for (std::size_t start = 0; start < phrase.size();) {
    auto space = phrase.find(' ', start);
    if (space == std::string_view::npos) {
      space = phrase.size();
    }
    phrase_words.push_back(phrase.substr(start, space - start));
    start = space + 1;
  }
  // Adding on the left avoids subtracting sizes, which would wrap round when the phrase is longer
  // than the list.
  for (std::size_t at = from; at + phrase_words.size() <= words.size(); ++at) {
    bool all = true;
    for (std::size_t k = 0; k < phrase_words.size() && all; ++k) {
      all = words[at + k].text == phrase_words[k];
    }
    if (all) {
      return at;
    }
  }
  return std::nullopt;
}

// Stops at the first phrase found; an empty list of phrases gives false.
bool has_any(std::span<const Word> words, std::span<const std::string_view> phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
    return find_phrase(words, phrase).has_value();
  });
}

// "What are your prices" gives just "price". Repeated words, or a singular and its plural,
// collapse into one entry.
std::set<std::string> meaningful_stems(std::string_view text) {
  std::set<std::string> stems;
  for (const auto& word : words_of(text)) {
    // Small words are looked up before stemming, because the list holds them as written: "this"
    // would become "thi" and slip through.
    if (std::find(std::begin(kSmallWords), std::end(kSmallWords), word.text) ==
        std::end(kSmallWords)) {
      stems.insert(stem(word.text));
    }
  }
  return stems;
}

bool is_question(std::string_view text) {
  const auto last = text.find_last_not_of(" \t\r\n");
  if (last != std::string_view::npos && text[last] == '?') {
    return true;
  }
  const auto words = words_of(text);
  return !words.empty() && std::find(std::begin(kQuestionWords), std::end(kQuestionWords),
                                     words.front().text) != std::end(kQuestionWords);
}

// Finds amounts written with a dollar sign before them or a money word after them. Each result
// holds the value for comparing and the figure as written with "$" in front: "1,200 dollars" gives
// "1200" and "$1,200". A bare figure is not money.
std::vector<Money> money_in(std::string_view text) {
  const std::string lowered = lower_ascii(text);
  std::vector<Money> found;
  for (std::size_t at = 0; at < lowered.size(); ++at) {
    if (lowered[at] == '$') {
      auto start = at + 1;
      if (start < lowered.size() && lowered[start] == ' ') {
        ++start;
      }
      const auto end = start < lowered.size() ? figure_end(lowered, start) : start;
      if (end > start) {
        // The position comes from the lowered copy but the figure is cut from the original, which
        // works because both have the same length.
        const auto figure = std::string_view(text).substr(start, end - start);
        found.push_back({figure_value(figure), "$" + std::string(figure)});
        // Moves to the figure's last byte; the loop's own step then goes past it, so its digits
        // are not read again.
        at = end - 1;
      }
    } else if (figure_starts(lowered, at) && (at == 0 || lowered[at - 1] != '$')) {
      const auto end = figure_end(lowered, at);
      auto unit = end;
      if (unit < lowered.size() && lowered[unit] == ' ') {
        ++unit;
      }
      for (const std::string_view word : {"dollars", "dollar", "bucks", "nzd"}) {
        // The text is already lowered, so "NZD" matches as well.
        if (word_follows(lowered, unit, word)) {
          const auto figure = std::string_view(text).substr(at, end - at);
          found.push_back({figure_value(figure), "$" + std::string(figure)});
          break;
        }
      }
      at = end - 1;
    }
  }
  return found;
}

// Takes figures stuck to letters too, unlike money_in, so "A4" gives "4". "2 crowns at $1,200.00"
// gives "2" and "1200".
std::vector<std::string> figures_in(std::string_view text) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (is_digit(text[at]) && (at == 0 || !is_digit(text[at - 1]))) {
      const auto end = figure_end(text, at);
      found.push_back(figure_value(text.substr(at, end - at)));
      at = end - 1;
    }
  }
  return found;
}

// Returns the first time that can be read, in minutes after midnight. Figures are tried from left
// to right, and the words "noon" and "midday" count only when no figure gave a time.
std::optional<ClockTime> clock_time_in(std::string_view text) {
  const std::string lowered = lower_ascii(text);
  for (std::size_t at = 0; at < lowered.size(); ++at) {
    if (!figure_starts(lowered, at) || (at > 0 && lowered[at - 1] == '$')) {
      continue;
    }
    auto end = at;
    while (end < lowered.size() && is_digit(lowered[end])) {
      ++end;
    }
    // An hour has at most two digits. Longer runs such as a year are skipped whole, which also
    // keeps stoi within range.
    if (end - at > 2) {
      at = end - 1;
      continue;
    }
    const int hour = std::stoi(lowered.substr(at, end - at));
    int minutes = 0;
    char separator = 0;
    // Minutes need exactly two digits after the colon or point. The length is tested first, so the
    // indexes that follow stay inside the text.
    if (end + 3 <= lowered.size() && (lowered[end] == ':' || lowered[end] == '.') &&
        is_digit(lowered[end + 1]) && is_digit(lowered[end + 2]) &&
        (end + 3 == lowered.size() || !is_digit(lowered[end + 3]))) {
      separator = lowered[end];
      minutes = std::stoi(lowered.substr(end + 1, 2));
      end += 3;
    }
    auto mark = end;
    if (mark < lowered.size() && lowered[mark] == ' ') {
      ++mark;
    }
    const bool am = word_follows(lowered, mark, "am") || starts_at(lowered, mark, "a.m.");
    const bool pm = word_follows(lowered, mark, "pm") || starts_at(lowered, mark, "p.m.");
    // The remainder turns 12 into 0 before the afternoon is added: "12:15 am" is 15, "12 pm" is
    // 720 and "2.30pm" is 14 * 60 + 30 = 870.
    if ((am || pm) && hour >= 1 && hour <= 12 && minutes < 60) {
      return ClockTime{(hour % 12 + (pm ? 12 : 0)) * 60 + minutes};
    }
    // Without am or pm only a colon will do, read on the 24-hour clock: "14:30" gives 870, while
    // "9.30" could as well be a price and is passed over.
    if (separator == ':' && hour <= 23 && minutes < 60) {
      return ClockTime{hour * 60 + minutes};
    }
    at = end - 1;
  }
  const auto words = words_of(text);
  for (const std::string_view noon : {"noon", "midday"}) {
    // Whole words are compared, so "afternoon" does not count as noon.
    if (find_phrase(words, noon)) {
      return ClockTime{12 * 60};
    }
  }
  return std::nullopt;
}

// Returns the first run that looks like a phone number, as written, with its byte range. In "call
// 021 123 4567 please" that is "021 123 4567", from 5 to 17.
std::optional<PhoneNumber> phone_number_in(std::string_view text) {
  constexpr std::string_view kInside = "0123456789 -()";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool starts = text[at] == '0' || text[at] == '+' ||
                        (text[at] == '(' && at + 1 < text.size() && text[at + 1] == '0');
    // A zero or plus inside a word, price or larger figure does not start a number, so the zeros
    // in "$1,000" are passed over.
    const bool joined =
        at > 0 && (is_ascii_alnum(static_cast<unsigned char>(text[at - 1])) ||
                   text[at - 1] == '$' || text[at - 1] == '.' || text[at - 1] == ',');
    if (!starts || joined) {
      continue;
    }
    auto end = at + 1;
    while (end < text.size() && kInside.find(text[end]) != std::string_view::npos) {
      ++end;
    }
    // The run may have taken in spaces, dashes or an opening bracket after the last digit, so
    // these are given back. A lone "+" shrinks to nothing.
    while (end > at && !is_digit(text[end - 1]) && text[end - 1] != ')') {
      --end;
    }
    const auto number = text.substr(at, end - at);
    const auto digits = std::count_if(number.begin(), number.end(), is_digit);
    if (digits >= 7 && digits <= 15) {
      return PhoneNumber{std::string(number), at, end};
    }
    // A run with too few or too many digits is skipped whole, so no part of it is tried again.
    // When the run shrank to nothing, `at` stays and the loop's step moves on.
    at = end > at ? end - 1 : at;
  }
  return std::nullopt;
}

}  // namespace zavo::areas::practice
