/*
 * Replaces HTML character references, named or numeric, with the UTF-8 characters they stand for.
 * decode_entities goes through the text once from left to right, copying plain stretches and
 * handing each ampersand either to the number reader or to the name table. What it can't read
 * stays as written. Decoded output isn't scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
 */
#include "website/html_entities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "website/utf8_text.h"

namespace zavo::website {
namespace {

struct Named {
  std::string_view name;
  char32_t code_point;
};

// Sorted by name for a binary search.
constexpr std::array<Named, 97> kNamed{{
    {"AMP", 0x26},      {"Aacute", 0xC1},   {"Agrave", 0xC0},  {"Amacr", 0x100},
    {"Auml", 0xC4},     {"Ccedil", 0xC7},   {"Eacute", 0xC9},  {"Emacr", 0x112},
    {"GT", 0x3E},       {"Iacute", 0xCD},   {"Imacr", 0x12A},  {"LT", 0x3C},
    {"Oacute", 0xD3},   {"Omacr", 0x14C},   {"Ouml", 0xD6},    {"QUOT", 0x22},
    {"Uacute", 0xDA},   {"Umacr", 0x16A},   {"Uuml", 0xDC},    {"aacute", 0xE1},
    {"acirc", 0xE2},    {"agrave", 0xE0},   {"amacr", 0x101},  {"amp", 0x26},
    {"apos", 0x27},     {"auml", 0xE4},     {"bdquo", 0x201E}, {"bull", 0x2022},
    {"ccedil", 0xE7},   {"cent", 0xA2},     {"check", 0x2713}, {"colon", 0x3A},
    {"comma", 0x2C},    {"copy", 0xA9},     {"dash", 0x2010},  {"deg", 0xB0},
    {"divide", 0xF7},   {"dollar", 0x24},   {"eacute", 0xE9},  {"ecirc", 0xEA},
    {"egrave", 0xE8},   {"emacr", 0x113},   {"emsp", 0x2003},  {"ensp", 0x2002},
    {"euml", 0xEB},     {"euro", 0x20AC},   {"excl", 0x21},    {"frac12", 0xBD},
    {"frac14", 0xBC},   {"frac34", 0xBE},   {"gt", 0x3E},      {"hellip", 0x2026},
    {"hyphen", 0x2010}, {"iacute", 0xED},   {"icirc", 0xEE},   {"imacr", 0x12B},
    {"iquest", 0xBF},   {"iuml", 0xEF},     {"laquo", 0xAB},   {"larr", 0x2190},
    {"ldquo", 0x201C},  {"lpar", 0x28},     {"lrm", 0x200E},   {"lsaquo", 0x2039},
    {"lsquo", 0x2018},  {"lt", 0x3C},       {"mdash", 0x2014}, {"middot", 0xB7},
    {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ntilde", 0xF1},  {"oacute", 0xF3},
    {"ocirc", 0xF4},    {"omacr", 0x14D},   {"ouml", 0xF6},    {"para", 0xB6},
    {"percnt", 0x25},   {"period", 0x2E},   {"plus", 0x2B},    {"plusmn", 0xB1},
    {"pound", 0xA3},    {"quest", 0x3F},    {"quot", 0x22},    {"raquo", 0xBB},
    {"rarr", 0x2192},   {"rdquo", 0x201D},  {"reg", 0xAE},     {"rlm", 0x200F},
    {"rpar", 0x29},     {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"sect", 0xA7},     {"shy", 0xAD},      {"sol", 0x2F},     {"szlig", 0xDF},
    {"thinsp", 0x2009},
}};

// Names browsers still read without the closing semicolon.
constexpr std::array<std::string_view, 8> kLegacy{"amp",  "lt",   "gt",  "quot",
                                                  "nbsp", "copy", "reg", "AMP"};

// The match is exact and case-sensitive. The search relies on byte order in the table, where
// capitals come before small letters, and on the array size equalling the number of entries, since
// blank ones at the end would break the order.
std::optional<char32_t> find_named(std::string_view name) {
  const auto found =
      std::lower_bound(kNamed.begin(), kNamed.end(), name,
                       [](const Named& entry, std::string_view key) { return entry.name < key; });
  if (found == kNamed.end() || found->name != name) {
    return std::nullopt;
  }
  return found->code_point;
}

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "&#...;" at the start of `text`: what it decodes to and how many bytes it takes.
std::optional<std::pair<std::string, std::size_t>> numeric_reference(std::string_view text) {
  // Starts past the "&#" that the caller has already checked for.
  std::size_t at = 2;
  int base = 10;
  if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
    base = 16;
    ++at;
  }
  const std::size_t digits_start = at;
  // At most eight digits are read, so even "FFFFFFFF" fits in 32 bits and the conversion below
  // can't overflow.
  while (at < text.size() && at - digits_start < 8 &&
         (base == 16 ? std::isxdigit(static_cast<unsigned char>(text[at])) != 0
                     : (text[at] >= '0' && text[at] <= '9'))) {
    ++at;
  }
  // With no digits, as in "&#;" or "&#x;", there is nothing to decode and the caller keeps the
  // ampersand as text.
  if (at == digits_start) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  std::from_chars(text.data() + digits_start, text.data() + at, value, base);
  // The semicolon is counted when present but not required, so "&#65 " still gives "A" and leaves
  // the space.
  if (at < text.size() && text[at] == ';') {
    ++at;
  }
  std::string decoded;
  // Numbers in this range are control codes in Unicode, but HTML reads them as Windows-1252 bytes:
  // "&#146;" is 0x92, a curly apostrophe.
  if (value >= 0x80 && value <= 0x9F) {
    decoded = windows_1252_to_utf8(std::string(1, static_cast<char>(value)));
  } else {
    // Zero becomes U+FFFD, the replacement character, so no NUL byte gets into the text.
    append_utf8(decoded, value == 0 ? 0xFFFD : value);
  }
  return std::pair{decoded, at};
}

}  // namespace

std::string decode_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto amp = text.find('&', at);
    // When no ampersand is left, `amp` is npos and the count is huge; substr cuts it to the rest
    // of the text, so the tail is copied before the loop ends.
    out.append(text.substr(at, amp - at));
    if (amp == std::string_view::npos) {
      break;
    }
    const std::string_view rest = text.substr(amp);
    if (rest.starts_with("&#")) {
      if (const auto decoded = numeric_reference(rest)) {
        out += decoded->first;
        at = amp + decoded->second;
        continue;
      }
    } else {
      std::size_t end = 1;
      // Index 0 is the ampersand, so a name has at most 31 characters; the limit keeps a long run
      // of letters from being scanned in full.
      while (end < rest.size() && end < 32 && is_alnum(rest[end])) {
        ++end;
      }
      const std::string_view name = rest.substr(1, end - 1);
      const bool closed = end < rest.size() && rest[end] == ';';
      const bool legacy = std::find(kLegacy.begin(), kLegacy.end(), name) != kLegacy.end();
      if (const auto code_point = find_named(name); code_point && (closed || legacy)) {
        append_utf8(out, *code_point);
        at = amp + end + (closed ? 1 : 0);
        continue;
      }
    }
    // Keeps the ampersand and moves on by one byte, so the loop always advances and what follows
    // is copied as plain text, as in "Smith & Sons".
    out += '&';
    at = amp + 1;
  }
  return out;
}

}  // namespace zavo::website
