/*
 * Turns page or typed text into tidy lines and provides small word and trimming helpers over the
 * same kind of text. The line path has a fixed order: repair the UTF-8, drop or convert unreadable
 * characters, make special spaces plain, then split at '\n' and pass each piece on with a flag
 * that remembers empty lines. The repair comes first because the later steps match raw bytes and
 * count on whole characters. The word searches compare bytes exactly, so their callers lower-case
 * both sides beforehand.
 */
#include "website/text_lines.h"

#include <algorithm>
#include <array>

#include "website/utf8_text.h"

namespace zavo::website {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool is_letter(char c) {
  // Bytes from 0x80 up belong to UTF-8 characters beyond ASCII, so a word with a macron or accent
  // isn't split in the middle by has_word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// The list marker a line starts with, and how long it is; 0 for none.
std::size_t marker_length(std::string_view line) {
  static constexpr std::array<std::string_view, 7> kMarkers{
      "- ", "* ", "+ ", "\xE2\x80\xA2 ", "\xC2\xB7 ", "\xE2\x80\x93 ", "\xE2\x9C\x93 "};
  for (const auto marker : kMarkers) {
    // A marker needs text after it, so a line that is nothing but a marker stays as text.
    if (line.starts_with(marker) && line.size() > marker.size()) {
      return marker.size();
    }
  }
  // "1. " or "1) "
  std::size_t digits = 0;
  // Two digits at most, so "2024. " isn't taken for a list number. "12) Drains" gives 2 digits and
  // a marker length of 4.
  while (digits < line.size() && digits < 2 && line[digits] >= '0' && line[digits] <= '9') {
    ++digits;
  }
  if (digits > 0 && digits + 1 < line.size() && (line[digits] == '.' || line[digits] == ')') &&
      line[digits + 1] == ' ') {
    return digits + 2;
  }
  return 0;
}

// Valid UTF-8 without what no one can read but that changes what others see: controls (white
// space aside) and the marks that reorder text (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069). NEL, U+2028 and U+2029 become line breaks.
std::string readable(std::string_view valid) {
  static constexpr std::array<std::string_view, 3> kLineBreaks{"\xC2\x85", "\xE2\x80\xA8",
                                                               "\xE2\x80\xA9"};
  static constexpr std::array<std::string_view, 12> kReordering{
      "\xD8\x9C",     "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA",
      "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
      "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"};
  const auto found_at = [&](std::size_t at, const auto& list) -> std::size_t {
    for (const auto mark : list) {
      if (valid.substr(at).starts_with(mark)) {
        return mark.size();
      }
    }
    return 0;
  };
  std::string out;
  out.reserve(valid.size());
  for (std::size_t at = 0; at < valid.size();) {
    const auto byte = static_cast<unsigned char>(valid[at]);
    // Line breaks are tested before the C1 controls below, because NEL (C2 85) falls in that range
    // and would be dropped instead of ending the line.
    if (const auto length = found_at(at, kLineBreaks); length > 0) {
      out += '\n';
      at += length;
    } else if (const auto marked = found_at(at, kReordering); marked > 0) {
      at += marked;
    } else if ((byte < 0x20 && byte != '\n' && !is_space(valid[at])) || byte == 0x7f) {
      ++at;
    } else if (byte == 0xC2 && at + 1 < valid.size() &&
               static_cast<unsigned char>(valid[at + 1]) <= 0x9F) {
      // The other C1 controls, U+0080 to U+009F.
      at += 2;
    } else {
      out += valid[at];
      ++at;
    }
  }
  return out;
}

void add_line(std::vector<TextLine>& lines, std::string_view raw, bool& gap) {
  std::string text;
  bool space = false;
  for (const char c : raw) {
    if (is_space(c)) {
      // A run of white space is only remembered here and written before the next visible
      // character, so leading and trailing spaces never reach the text: "  -   Drains  " becomes
      // "- Drains", then "Drains" with item set.
      space = !text.empty();
      continue;
    }
    if (space) {
      text += ' ';
      space = false;
    }
    text += c;
  }
  const std::size_t marker = marker_length(text);
  TextLine line{std::string(trim_text(std::string_view(text).substr(marker))), marker > 0,
                gap && !lines.empty()};
  if (line.text.empty()) {
    // The gap lasts until a line is kept, so several empty lines count as one. Gaps before the
    // first kept line are ignored by the check on lines above.
    gap = true;
    return;
  }
  lines.push_back(std::move(line));
  gap = false;
}

}  // namespace

std::string one_sentence_per_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out += c;
    if (c != '.' && c != '?' && c != '!') {
      continue;
    }
    std::size_t next = i + 1;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
      ++next;
    }
    // No space after the mark means it sits inside something like "3.5", and a mark at the end has
    // no sentence to part from.
    if (next == i + 1 || next == text.size()) {
      continue;
    }
    const char starts = text[next];
    if ((starts >= 'A' && starts <= 'Z') || (starts >= '0' && starts <= '9') || starts == '$') {
      out += '\n';
      // The spaces are skipped, and the loop's own ++i then lands on the first character of the
      // new sentence.
      i = next - 1;
    }
  }
  return out;
}

std::vector<TextLine> text_lines(std::string_view text) {
  std::string valid = readable(valid_utf8(text));
  // No-break and thin spaces read as spaces.
  for (const std::string_view space : {"\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"}) {
    for (auto at = valid.find(space); at != std::string::npos; at = valid.find(space, at)) {
      valid.replace(at, space.size(), " ");
    }
  }
  std::vector<TextLine> lines;
  bool gap = false;
  std::size_t start = 0;
  // The comparison is <= so that the piece after the last '\n' is handled too, even when empty;
  // start then becomes size + 1 and ends the loop.
  while (start <= valid.size()) {
    const auto end = std::min(valid.find('\n', start), valid.size());
    add_line(lines, std::string_view(valid).substr(start, end - start), gap);
    start = end + 1;
  }
  return lines;
}

std::string lowercase_ascii(std::string_view text) {
  // Only A to Z change, so byte positions are the same as in the input and UTF-8 characters stay
  // whole.
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

std::string_view trim_text(std::string_view text) {
  // The result is a view into the caller's text and is valid only as long as that text is.
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::size_t word_count(std::string_view text) {
  std::size_t count = 0;
  bool in_word = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t';
    if (!space && !in_word) {
      ++count;
    }
    in_word = !space;
  }
  return count;
}

bool has_word(std::string_view text, std::string_view word) {
  // A hit inside a longer word doesn't end the search: in "roofing roof" the hit at 0 is followed
  // by a letter, and the one at 8 matches. Digits aren't letters, so "am" is found in "7am".
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !is_letter(text[at - 1]);
    const std::size_t end = at + word.size();
    const bool ends = end == text.size() || !is_letter(text[end]);
    if (starts && ends) {
      return true;
    }
  }
  return false;
}

bool has_word_starting(std::string_view text, std::string_view stem) {
  for (auto at = text.find(stem); at != std::string_view::npos; at = text.find(stem, at + 1)) {
    if (at == 0 || !is_letter(text[at - 1])) {
      return true;
    }
  }
  return false;
}

std::string cut_at_word(std::string_view text, std::size_t max_bytes) {
  text = trim_text(text);
  if (text.size() <= max_bytes) {
    return std::string(text);
  }
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  std::string_view kept = utf8_prefix(text, max_bytes - kEllipsis.size());
  const auto space = kept.rfind(' ');
  // The cut moves back to a space only if that keeps more than half. "Blocked drains and hot
  // water" with a limit of 20 leaves 17 bytes beside the 3-byte ellipsis, "Blocked drains an"; the
  // space at 14 is past 8, so the result is "Blocked drains…". With one long word the cut stays
  // inside it.
  if (space != std::string_view::npos && space > kept.size() / 2) {
    kept = kept.substr(0, space);
  }
  while (!kept.empty() && (kept.back() == ',' || kept.back() == ';' || kept.back() == ':' ||
                           kept.back() == '-' || kept.back() == ' ')) {
    kept.remove_suffix(1);
  }
  return std::string(kept) + std::string(kEllipsis);
}

}  // namespace zavo::website
