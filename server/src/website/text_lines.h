#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::website {

// One line of page or typed text, white space made single spaces.
struct TextLine {
  std::string text;        // without the list marker
  bool item = false;       // it began "- ", "* ", "• " or "1. ": an entry of a list
  bool after_gap = false;  // an empty line came before it: a new paragraph of typed text
};

// The non-empty lines of `text` (valid UTF-8 assumed not, so anything can come in).
std::vector<TextLine> text_lines(std::string_view text);

// `text` with a line break after each sentence that another sentence follows on the same line: a
// full stop, question or exclamation mark, spaces, then a capital letter, a digit or "$".
std::string one_sentence_per_line(std::string_view text);

std::string lowercase_ascii(std::string_view text);
std::string_view trim_text(std::string_view text);
std::size_t word_count(std::string_view text);
// Whether `word` (lower case, may hold spaces) appears in lower-case `text` between non-letters.
bool has_word(std::string_view text, std::string_view word);
// Whether a word of lower-case `text` starts with `stem` ("roof" in "roofing", not "waterproof").
bool has_word_starting(std::string_view text, std::string_view stem);
// At most `max_bytes`, cut after a whole word (with "…" when anything was cut), never inside
// a character.
std::string cut_at_word(std::string_view text, std::size_t max_bytes);

}  // namespace zavo::website
