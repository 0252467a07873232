/*
 * Finds the first dollar amount in a line and grows the stretch around it, building one uniform
 * price text as it goes. It first looks right for a second amount that makes a range, then left
 * for "only", "just" or "from", then right again for GST and unit words. Each rightward step
 * starts at the current end of the mention, so the range must be settled before the suffixes.
 * Words are matched in a lower-case copy of equal length, so a position found in one string holds
 * in the other.
 */
#include "website/price_text.h"

#include <array>
#include <utility>

#include "website/text_lines.h"

namespace zavo::website {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit_at(std::string_view text, std::size_t at) {
  // The size test comes first, so amount_end can look several characters ahead without checking
  // bounds itself.
  return at < text.size() && is_digit(text[at]);
}

// "1,450", "95", "95.00" starting at `at`; returns where the amount ends (== at for none).
std::size_t amount_end(std::string_view text, std::size_t at) {
  // The first run of digits may have any length, so "1450" is taken whole. For "1,450" the run
  // ends at 1 and the comma group moves the end to 5. For "1,4500" the group has a fourth digit,
  // so the end stays at 1.
  std::size_t end = at;
  while (digit_at(text, end)) {
    ++end;
  }
  if (end == at) {
    return at;
  }
  // Thousands in groups of exactly three digits, then cents in exactly two.
  while (end < text.size() && text[end] == ',' && digit_at(text, end + 1) &&
         digit_at(text, end + 2) && digit_at(text, end + 3) && !digit_at(text, end + 4)) {
    end += 4;
  }
  // Cents count only as exactly two digits: "95.00" ends at 5, while "95.5" and "95.005" both end
  // at 2, before the point.
  if (end < text.size() && text[end] == '.' && digit_at(text, end + 1) && digit_at(text, end + 2) &&
      !digit_at(text, end + 3)) {
    end += 3;
  }
  return end;
}

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// Whether `text` ends with the whole word `word`.
bool ends_with_word(std::string_view text, std::string_view word) {
  // The character before the word must not be a letter, so "therefrom" doesn't end with the word
  // "from". When both sizes are equal there is no such character, and that case is tested first to
  // keep the index from going below zero.
  return text.ends_with(word) &&
         (text.size() == word.size() || !is_letter(text[text.size() - word.size() - 1]));
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  return at;
}

// Whether lower-case `phrase` is at `at` in lower-case `lower`, ending at a word boundary.
bool phrase_at(std::string_view lower, std::size_t at, std::string_view phrase) {
  // `at` may equal the size, which gives an empty piece and no match, but must not pass it,
  // because substr throws then.
  if (lower.substr(at, phrase.size()) != phrase) {
    return false;
  }
  const std::size_t end = at + phrase.size();
  // "to" matches in "to 120" but not in "tomorrow". A phrase that ends in a non-letter, such as
  // "-" or "(+ gst)", needs no boundary after it.
  return end == lower.size() || !is_letter(lower[end]) || !is_letter(phrase.back());
}

// `kind` decides whether `normal` is kept as the GST wording or as the unit, which lets the two be
// put in a fixed order later.
struct Suffix {
  std::string_view written;
  std::string_view normal;
  enum class Kind { gst, unit } kind;
};

// What may follow an amount, as written and in the one form the price takes.
constexpr std::array<Suffix, 30> kSuffixes{{
    {"+ gst", "+ GST", Suffix::Kind::gst},
    {"+gst", "+ GST", Suffix::Kind::gst},
    {"plus gst", "+ GST", Suffix::Kind::gst},
    {"excl. gst", "+ GST", Suffix::Kind::gst},
    {"excl gst", "+ GST", Suffix::Kind::gst},
    {"excluding gst", "+ GST", Suffix::Kind::gst},
    {"ex. gst", "+ GST", Suffix::Kind::gst},
    {"ex gst", "+ GST", Suffix::Kind::gst},
    {"exc gst", "+ GST", Suffix::Kind::gst},
    {"gst exclusive", "+ GST", Suffix::Kind::gst},
    {"gst excl", "+ GST", Suffix::Kind::gst},
    {"(+ gst)", "+ GST", Suffix::Kind::gst},
    {"(+gst)", "+ GST", Suffix::Kind::gst},
    {"(excl gst)", "+ GST", Suffix::Kind::gst},
    {"(excl. gst)", "+ GST", Suffix::Kind::gst},
    {"incl. gst", "incl GST", Suffix::Kind::gst},
    {"incl gst", "incl GST", Suffix::Kind::gst},
    {"including gst", "incl GST", Suffix::Kind::gst},
    {"inc. gst", "incl GST", Suffix::Kind::gst},
    {"inc gst", "incl GST", Suffix::Kind::gst},
    {"gst inclusive", "incl GST", Suffix::Kind::gst},
    {"gst incl", "incl GST", Suffix::Kind::gst},
    {"(incl gst)", "incl GST", Suffix::Kind::gst},
    {"(incl. gst)", "incl GST", Suffix::Kind::gst},
    {"(inc gst)", "incl GST", Suffix::Kind::gst},
    {"per hour", "per hour", Suffix::Kind::unit},
    {"an hour", "per hour", Suffix::Kind::unit},
    {"/hour", "per hour", Suffix::Kind::unit},
    {"/hr", "per hour", Suffix::Kind::unit},
    {"p/h", "per hour", Suffix::Kind::unit},
}};

constexpr std::array<std::string_view, 4> kRangeWords{"-", "\xE2\x80\x93", "\xE2\x80\x94", "to"};

// "per visit", "per session", "/session": the unit a price is per.
std::optional<std::pair<std::string, std::size_t>> per_unit(std::string_view lower,
                                                            std::size_t at) {
  // `word` is where the unit's letters start. Spaces are skipped after a slash, so "/ session" and
  // "/session" both give "per session".
  std::size_t word = 0;
  if (phrase_at(lower, at, "per ")) {
    word = at + 4;
  } else if (at < lower.size() && lower[at] == '/') {
    word = skip_spaces(lower, at + 1);
  } else {
    return std::nullopt;
  }
  std::size_t end = word;
  while (end < lower.size() && is_letter(lower[end])) {
    ++end;
  }
  // A missing word or one over 12 letters is not taken as a unit; "per appointment" has 11 letters
  // and passes.
  if (end == word || end - word > 12) {
    return std::nullopt;
  }
  return std::pair{"per " + std::string(lower.substr(word, end - word)), end};
}

}  // namespace

std::optional<PriceMention> find_price(std::string_view line) {
  const std::string lower = lowercase_ascii(line);
  // A dollar sign without an amount is passed over: in "$$50" the first one is followed by another
  // sign, so the second gives the price.
  for (auto dollar = line.find('$'); dollar != std::string_view::npos;
       dollar = line.find('$', dollar + 1)) {
    const std::size_t digits = skip_spaces(line, dollar + 1);
    const std::size_t end = amount_end(line, digits);
    if (end == digits) {
      continue;
    }
    PriceMention mention{dollar, end, "$" + std::string(line.substr(digits, end - digits))};
    // "NZ$95" moves the start from 2 to 0, while the price text stays "$95".
    if (mention.begin >= 2 && lower.substr(mention.begin - 2, 2) == "nz") {
      mention.begin -= 2;
    }

    // "$80 - $120", "$80 to 120"
    std::size_t after = skip_spaces(lower, mention.end);
    for (const auto word : kRangeWords) {
      if (!phrase_at(lower, after, word)) {
        continue;
      }
      std::size_t second = skip_spaces(lower, after + word.size());
      if (second < line.size() && line[second] == '$') {
        second = skip_spaces(line, second + 1);
      }
      const std::size_t second_end = amount_end(line, second);
      // A letter right after the second number means it isn't a price, so "$80 - 90min" stays
      // "$80".
      if (second_end > second && (second_end == line.size() || !is_letter(line[second_end]))) {
        mention.price += " to $" + std::string(line.substr(second, second_end - second));
        mention.end = second_end;
      }
      // One range word is tried at most. When no amount follows it, as in "$80 - call us", the
      // mention is left as it was.
      break;
    }

    // "from $180", "starting at $180"; "only" and "just" say nothing about the price.
    std::string_view before = trim_right(std::string_view(lower).substr(0, mention.begin));
    // These words join the stretch but not the price text. Dropping them first exposes a "from"
    // before them: "from only $180" becomes "from $180".
    for (const std::string_view filler : {"only", "just"}) {
      if (ends_with_word(before, filler)) {
        before = trim_right(before.substr(0, before.size() - filler.size()));
        mention.begin = before.size();
      }
    }
    // The longer phrases come before plain "from", otherwise "starting from $180" would leave
    // "starting" outside the stretch.
    for (const std::string_view from : {"starting from", "starting at", "starts at", "from"}) {
      if (ends_with_word(before, from)) {
        mention.begin = before.size() - from.size();
        mention.price = "from " + mention.price;
        break;
      }
    }

    // "+ GST", "per hour", "/session", in any order.
    std::string unit;
    std::string gst;
    // Each match moves the end forward and the search starts again there, so "$120 + GST per hour"
    // and "$120 per hour + GST" both give "$120 per hour + GST". A later match of the same kind
    // replaces the earlier wording.
    while (true) {
      after = skip_spaces(lower, mention.end);
      bool matched = false;
      for (const auto& suffix : kSuffixes) {
        if (phrase_at(lower, after, suffix.written)) {
          (suffix.kind == Suffix::Kind::gst ? gst : unit) = suffix.normal;
          mention.end = after + suffix.written.size();
          matched = true;
          break;
        }
      }
      // The general form is tried only after the table fails and while no unit is known, so in
      // "$120 per hour per person" the stretch ends after "per hour".
      if (!matched && unit.empty()) {
        if (const auto per = per_unit(lower, after)) {
          unit = per->first;
          mention.end = per->second;
          matched = true;
        }
      }
      if (!matched) {
        break;
      }
    }
    if (!unit.empty()) {
      mention.price += " " + unit;
    }
    if (!gst.empty()) {
      mention.price += " " + gst;
    }
    return mention;
  }
  return std::nullopt;
}

}  // namespace zavo::website
