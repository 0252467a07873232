/*
 * Reads one line of text for opening hours and gives back short phrases, spans of weekdays with
 * opening and closing minutes, and flags for a line that holds just days or just times. The line
 * is lower-cased and cut into tokens, then one pass over the tokens gathers days, times and closed
 * or appointment marks into a group. A day that follows such details ends the group, as does the
 * end of the line, and the group then becomes phrases and spans. Times stay as written until that
 * point, because a bare "7" may take its half of the day from the other end of its range. No state
 * is kept between calls.
 */
#include "website/hours_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "website/text_lines.h"

namespace zavo::website {
namespace {

// Also the index of "public holidays" in kDayNames, one past Sunday, so a comparison with it tells
// real weekdays (0 to 6) from holidays.
constexpr int kPublicHolidays = 7;
constexpr std::array<std::string_view, 8> kDayNames{"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun", "public holidays"};

// Kept as written rather than as an hour of the day: whether "7" is morning or evening is settled
// later by start_hour or end_hour.
struct Time {
  int hour = 0;  // as written: 0 to 24
  int minute = 0;
  bool has_minutes = false;
  char suffix = 0;  // 'a', 'p' or 0 for none
};

// The day fields mean something for `day` alone and `time` for `time` alone. `word` is filled for
// unrecognised words; an `other` made from a number leaves it empty, and later checks use that to
// tell the two apart.
struct Token {
  enum class Kind { day, time, range, list, closed, appointment, always, from, other } kind;
  int first_day = 0;
  int last_day = 0;
  Time time;
  std::string word;
};

// Day indexes as in kDayNames, both ends included. `last` can be smaller than `first`: "Sat to
// Tue" becomes 5 and 1.
struct Span {
  int first;
  int last;
};

std::optional<Span> day_word(std::string_view word) {
  struct Name {
    std::string_view word;
    Span days;
  };
  // Matched as whole words, so each abbreviation needs its own entry, and a new entry needs a
  // larger array size. Weekends and public holidays are recognised in tokens_of instead.
  static constexpr std::array<Name, 27> kWords{{
      {"monday", {0, 0}},  {"mon", {0, 0}},       {"mondays", {0, 0}},    {"tuesday", {1, 1}},
      {"tues", {1, 1}},    {"tue", {1, 1}},       {"tuesdays", {1, 1}},   {"wednesday", {2, 2}},
      {"wed", {2, 2}},     {"weds", {2, 2}},      {"wednesdays", {2, 2}}, {"thursday", {3, 3}},
      {"thurs", {3, 3}},   {"thur", {3, 3}},      {"thu", {3, 3}},        {"thursdays", {3, 3}},
      {"friday", {4, 4}},  {"fri", {4, 4}},       {"fridays", {4, 4}},    {"saturday", {5, 5}},
      {"sat", {5, 5}},     {"saturdays", {5, 5}}, {"sunday", {6, 6}},     {"sun", {6, 6}},
      {"sundays", {6, 6}}, {"weekdays", {0, 4}},  {"daily", {0, 6}},
  }};
  for (const auto& name : kWords) {
    if (name.word == word) {
      return name.days;
    }
  }
  return std::nullopt;
}

// Lower case alone counts, which is why read_hours lower-cases the line before cutting it up; a
// capital would be skipped like punctuation.
bool is_letter(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool digit_at(std::string_view text, std::size_t at) {
  return at < text.size() && is_digit(text[at]);
}

// The tokens of a lower-case line; words that say nothing about hours are kept as `other`.
std::vector<Token> tokens_of(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  auto push = [&tokens](Token::Kind kind) { tokens.push_back(Token{kind, 0, 0, {}, {}}); };
  while (at < text.size()) {
    const char c = text[at];
    const std::string_view rest = text.substr(at);
    // Has to come before the digit branch, which would take "24/7" for a date because of its slash
    // and "24 hours" for the time 24.
    if (rest.starts_with("24/7") || rest.starts_with("24 / 7")) {
      push(Token::Kind::always);
      at += rest.starts_with("24/7") ? 4 : 6;
      continue;
    }
    if (rest.starts_with("24 hours") || rest.starts_with("24hrs") || rest.starts_with("24-hour")) {
      push(Token::Kind::always);
      at += rest.starts_with("24hrs") ? 5 : 8;
      continue;
    }
    if (is_digit(c)) {
      std::size_t end = at;
      while (end < text.size() && is_digit(text[end])) {
        ++end;
      }
      const std::string_view digits = text.substr(at, end - at);
      // The whole run of digits and slashes is swallowed here, so that "12/05/24" doesn't leave a
      // stray 05 or 24 behind to be read as a time.
      if (digits.size() > 2 || (end < text.size() && text[end] == '/')) {
        push(Token::Kind::other);  // a year, a phone number, a date
        at = end;
        while (at < text.size() && (is_digit(text[at]) || text[at] == '/')) {
          ++at;
        }
        continue;
      }
      Time time{std::stoi(std::string(digits)), 0, false, 0};
      // Minutes are exactly two digits after a colon or a dot: "7.30" gives 30, while in "3.141"
      // the third digit rules them out and the 3 stands alone.
      if (end < text.size() && (text[end] == ':' || text[end] == '.') && digit_at(text, end + 1) &&
          digit_at(text, end + 2) && !digit_at(text, end + 3)) {
        time.minute = (text[end + 1] - '0') * 10 + (text[end + 2] - '0');
        time.has_minutes = true;
        end += 3;
      }
      std::size_t suffix_at = end;
      while (suffix_at < text.size() && text[suffix_at] == ' ') {
        ++suffix_at;
      }
      const std::string_view after = text.substr(suffix_at);
      for (const auto& [written, suffix] : std::array<std::pair<std::string_view, char>, 4>{
               {{"a.m.", 'a'}, {"p.m.", 'p'}, {"am", 'a'}, {"pm", 'p'}}}) {
        // The letter check keeps "7 amps" from reading as 7am. On a match `end` moves past the
        // spaces and the suffix, so "am" isn't met again as a word.
        if (after.starts_with(written) &&
            (after.size() == written.size() || !is_letter(after[written.size()]))) {
          time.suffix = suffix;
          end = suffix_at + written.size();
          break;
        }
      }
      if (time.suffix == 0 && after.starts_with("day")) {
        push(Token::Kind::day);  // "7 days"
        tokens.back().first_day = 0;
        tokens.back().last_day = 6;
        at = suffix_at + 3 + (after.starts_with("days") ? 1 : 0);
        continue;
      }
      // Numbers no clock shows, such as the 45 of "45 minutes", stay in the list as wordless
      // tokens, so they still separate what stands on either side of them.
      if (time.hour > 24 || time.minute > 59) {
        push(Token::Kind::other);
      } else {
        push(Token::Kind::time);
        tokens.back().time = time;
      }
      at = end;
      continue;
    }
    if (is_letter(c)) {
      std::size_t end = at;
      while (end < text.size() && (is_letter(text[end]) || text[end] == '\'')) {
        ++end;
      }
      const std::string_view word = text.substr(at, end - at);
      at = end;
      if (const auto days = day_word(word)) {
        push(Token::Kind::day);
        tokens.back().first_day = days->first;
        tokens.back().last_day = days->last;
      } else if (word == "weekends" || word == "weekend") {
        push(Token::Kind::day);
        tokens.back().first_day = 5;
        tokens.back().last_day = 6;
      } else if (word == "public" && text.substr(at).starts_with(" holiday")) {
        push(Token::Kind::day);
        tokens.back().first_day = tokens.back().last_day = kPublicHolidays;
        // Steps over " holiday", eight characters with its space; the loop then takes a plural
        // "s".
        at += 8;
        while (at < text.size() && is_letter(text[at])) {
          ++at;
        }
      } else if (word == "to" || word == "until" || word == "till" || word == "til" ||
                 word == "through" || word == "thru") {
        push(Token::Kind::range);
      } else if (word == "and") {
        push(Token::Kind::list);
      } else if (word == "closed") {
        push(Token::Kind::closed);
      } else if (word == "appointment" || word == "appointments") {
        push(Token::Kind::appointment);
      } else if (word == "from") {
        push(Token::Kind::from);
      } else if (word == "noon" || word == "midday") {
        // The suffix makes these definite: 12 with 'p' is hour 12, and 12 with 'a' is hour 0.
        push(Token::Kind::time);
        tokens.back().time = Time{12, 0, false, 'p'};
      } else if (word == "midnight") {
        push(Token::Kind::time);
        tokens.back().time = Time{12, 0, false, 'a'};
      } else {
        push(Token::Kind::other);
        tokens.back().word = word;
      }
      continue;
    }
    // A hyphen, or an en or em dash, which take three bytes each in UTF-8.
    if (c == '-' || rest.starts_with("\xE2\x80\x93") || rest.starts_with("\xE2\x80\x94")) {
      push(Token::Kind::range);
      at += c == '-' ? 1 : 3;
      continue;
    }
    if (c == ',' || c == '&' || c == ';' || c == '/' || c == '+') {
      push(Token::Kind::list);
    }
    // Spaces, colons and other marks leave no token, so "Mon: 9am" gives a day directly followed
    // by a time.
    ++at;
  }
  return tokens;
}

// The hour of the day (0 to 23) a time means on its own: with am or pm, or on a 24-hour clock.
std::optional<int> definite_hour(const Time& time) {
  // The remainder handles twelve: 12am gives 0 and 12pm gives 12. Without a suffix, 15 stays 15
  // and 24 becomes 0, but 1 to 12 could be either half of the day and give nothing.
  if (time.suffix == 'a') {
    return time.hour % 12;
  }
  if (time.suffix == 'p') {
    return time.hour % 12 + 12;
  }
  if (time.hour > 12 || time.hour == 0) {
    return time.hour % 24;
  }
  return std::nullopt;
}

// An opening time without am or pm: before the closing time if that is known ("7-5pm" opens in
// the morning, "1-4pm" in the afternoon), otherwise as businesses usually open.
int start_hour(const Time& start, const Time* end) {
  if (const auto hour = definite_hour(start)) {
    return *hour;
  }
  const int morning = start.hour % 12;
  if (end != nullptr) {
    if (const auto closing = definite_hour(*end)) {
      // Takes the afternoon reading if it still falls before closing. For "1-4pm", 13 is before
      // 16, so it opens at 13; for "7-5pm", 19 is not before 17, so it opens at 7.
      return morning + 12 < *closing ? morning + 12 : morning;
    }
  }
  // With no definite closing hour, 12 and the hours before 6 are taken as afternoon: 1 gives 13,
  // 12 gives 12, and 7 stays 7.
  return start.hour == 12 || start.hour < 6 ? morning + 12 : morning;
}

// A closing time without am or pm: the first such hour after the opening.
int end_hour(const Time& end, int opening) {
  if (const auto hour = definite_hour(end)) {
    return *hour;
  }
  const int morning = end.hour % 12;
  return morning > opening ? morning : morning + 12;
}

// Takes an hour from 0 to 23 and leaves out zero minutes: 0 and 0 give "12am", 13 and 5 give
// "1:05pm".
std::string time_text(int hour, int minute) {
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  std::string text = std::to_string(hour12);
  if (minute != 0) {
    text += ":" + std::string(minute < 10 ? "0" : "") + std::to_string(minute);
  }
  return text + (hour < 12 ? "am" : "pm");
}

// A time counts only when it can't be any other number: it has am/pm or minutes, or the other
// end of its range has.
bool clearly_time(const Time& time) {
  return time.suffix != 0 || time.has_minutes;
}

struct Times {
  Time start;
  std::optional<Time> end;
  std::string lead;  // "from" or "until" for a single time
};

std::string times_text(const Times& times) {
  if (!times.end) {
    // A lone closing time is read as if the day opened at 9, so "until 5:30" becomes "until
    // 5:30pm". A lone opening time goes by the usual opening hours.
    const int hour =
        times.lead == "until" ? end_hour(times.start, 9) : start_hour(times.start, nullptr);
    return (times.lead.empty() ? "" : times.lead + " ") + time_text(hour, times.start.minute);
  }
  // The start comes first because the end is read against it: "7:30-5:00" opens at 7, and 5 is not
  // after 7, so it closes at 17.
  const int start = start_hour(times.start, &*times.end);
  const int end = end_hour(*times.end, start);
  return time_text(start, times.start.minute) + " to " + time_text(end, times.end->minute);
}

// Spans are joined with commas and a last "and": {0,4}, {5,5} and {7,7} give "Mon to Fri, Sat and
// public holidays".
std::string days_text(const std::vector<Span>& days) {
  std::vector<std::string> names;
  for (const auto& span : days) {
    if (span.first == 0 && span.last == 6) {
      names.emplace_back("every day");
    } else if (span.first == span.last) {
      names.emplace_back(kDayNames[span.first]);
    } else if (span.last == span.first + 1) {
      names.push_back(std::string(kDayNames[span.first]) + " and " +
                      std::string(kDayNames[span.last]));
    } else {
      names.push_back(std::string(kDayNames[span.first]) + " to " +
                      std::string(kDayNames[span.last]));
    }
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      text += i + 1 == names.size() ? " and " : ", ";
    }
    text += names[i];
  }
  return text;
}

// "24/7 emergency callouts": up to three words after the mark, or before it.
std::string always_text(const std::vector<Token>& tokens, std::size_t at) {
  static constexpr std::array<std::string_view, 14> kSkipped{
      "available", "we", "we're", "are",   "is",   "open",    "our",
      "a",         "an", "the",   "offer", "have", "provide", "with"};
  static constexpr std::array<std::string_view, 9> kStops{
      "across", "in", "for", "throughout", "at", "on", "within", "around", "call"};
  auto skipped = [](std::string_view word) {
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
  };
  std::vector<std::string> words;
  // Filler words are passed over without counting towards the three, while a stop word, a number
  // or a token of another kind ends the phrase.
  for (std::size_t i = at + 1; i < tokens.size() && words.size() < 3; ++i) {
    const auto& word = tokens[i].word;
    if (tokens[i].kind != Token::Kind::other || word.empty() ||
        std::find(kStops.begin(), kStops.end(), word) != kStops.end()) {
      break;
    }
    if (!skipped(word)) {
      words.push_back(word);
    }
  }
  if (words.empty()) {
    for (std::size_t i = at; i > 0 && words.size() < 3; --i) {
      const auto& token = tokens[i - 1];
      if (token.kind != Token::Kind::other || token.word.empty()) {
        break;
      }
      if (!skipped(token.word)) {
        // This scan runs backwards, so words go in at the front to keep their order: "We offer
        // emergency service 24/7" gives "24/7 emergency service".
        words.insert(words.begin(), token.word);
      }
    }
  }
  if (words.empty()) {
    return "open 24/7";
  }
  std::string text = "24/7";
  for (const auto& word : words) {
    text += " " + word;
  }
  return text;
}

// A range of times on each of the weekdays named, when it closes after it opens.
void add_open_spans(const std::vector<Span>& days, const Times& times,
                    std::vector<OpenSpan>& open) {
  if (!times.end) {
    return;
  }
  const int start = start_hour(times.start, &*times.end);
  // Minutes since midnight: 7:30am is 450 and 5pm is 1020. A range that runs past midnight, such
  // as 6pm to 2am (1080 and 120), adds no span, though its phrase is still written.
  const int opens = start * 60 + times.start.minute;
  const int closes = end_hour(*times.end, start) * 60 + times.end->minute;
  if (closes <= opens) {
    return;
  }
  for (const auto& span : days) {
    if (span.first < kPublicHolidays) {
      // Spans here cover weekdays alone: one that starts at public holidays is left out, and one
      // that ends there is cut back to Sunday.
      open.push_back({span.first, std::min(span.last, kPublicHolidays - 1), opens, closes});
    }
  }
}

// These words arrive as `other` tokens. If one of them becomes a token kind of its own, its `word`
// would be empty and this test would stop seeing it.
bool says_open(const std::vector<Token>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& token) {
    return token.word == "open" || token.word == "hours" || token.word == "emergency" ||
           token.word == "available" || token.word == "service" || token.word == "callouts" ||
           token.word == "callout" || token.word == "call";
  });
}

}  // namespace

LineHours read_hours(std::string_view line) {
  LineHours hours;
  const std::string lower = lowercase_ascii(line);
  // Prices have to go before tokens are cut, since "$7.30" would otherwise read as half past
  // seven. Questions and lines over 250 bytes also return empty hours.
  if (lower.find('$') != std::string::npos || lower.ends_with('?') || lower.size() > 250) {
    return hours;
  }
  const std::vector<Token> tokens = tokens_of(lower);

  std::vector<Span> days;
  std::vector<Times> times;
  bool closed = false;
  bool appointment = false;
  bool any_days = false;
  bool any_times = false;
  bool any_other = false;
  std::string always;
  std::string lead;
  // Turns the gathered group into at most one phrase plus its spans, then empties the group for
  // the next days. Clear times win over "closed", and "closed" wins over "by appointment".
  auto flush = [&] {
    std::vector<std::string> said;
    for (const auto& range : times) {
      // One clear end is enough for both: "7-5pm" counts, while a bare "7-5" is dropped because it
      // could be any pair of numbers.
      if (clearly_time(range.start) || (range.end && clearly_time(*range.end))) {
        said.push_back(times_text(range));
        add_open_spans(days, range, hours.open);
      }
    }
    std::string what;
    if (!said.empty()) {
      for (std::size_t i = 0; i < said.size(); ++i) {
        what += (i > 0 ? " and " : "") + said[i];
      }
    } else if (closed) {
      what = "closed";
    } else if (appointment && !days.empty()) {
      what = "by appointment";
    }
    // Without days the line must also sound like opening hours: "Open 7am to 5pm" gives "7am to
    // 5pm", but "Meeting at 3pm" gives nothing.
    if (!what.empty() && (!days.empty() || says_open(tokens))) {
      hours.phrases.push_back(days.empty() ? what : days_text(days) + " " + what);
    }
    any_times = any_times || !what.empty();
    days.clear();
    times.clear();
    closed = appointment = false;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    const Token::Kind previous = i > 0 ? tokens[i - 1].kind : Token::Kind::other;
    switch (token.kind) {
      case Token::Kind::day:
        // A day after times or a mark starts a new group. In "Mon to Fri 7am to 5pm, Sat 8am to
        // noon", Sat first writes out the weekday hours, so they don't attach to Saturday.
        if (!times.empty() || closed || appointment) {
          flush();
        }
        any_days = true;
        // Day, range, day widens the span already stored: for "Mon to Fri", {0,0} becomes {0,4}.
        // With a comma or "and" between them, the second day gets a span of its own.
        if (previous == Token::Kind::range && i >= 2 && tokens[i - 2].kind == Token::Kind::day &&
            !days.empty()) {
          days.back().last = token.last_day;
        } else {
          days.push_back({token.first_day, token.last_day});
        }
        break;
      case Token::Kind::time:
        // Joins a time to the one before it when just a range mark stands between them and that
        // one has no end yet. A range mark with no time before it means "until", as in "until
        // 5pm".
        if (previous == Token::Kind::range && i >= 2 && tokens[i - 2].kind == Token::Kind::time &&
            !times.empty() && !times.back().end) {
          times.back().end = token.time;
          times.back().lead.clear();
        } else {
          times.push_back({token.time, std::nullopt,
                           previous == Token::Kind::from    ? "from"
                           : previous == Token::Kind::range ? "until"
                                                            : lead});
        }
        lead.clear();
        break;
      case Token::Kind::closed:
        closed = true;
        break;
      case Token::Kind::appointment:
        appointment = true;
        break;
      case Token::Kind::always:
        // The first such mark wins, and it needs a word like "open" or "emergency" somewhere on
        // the line.
        if (always.empty() && says_open(tokens)) {
          always = always_text(tokens, i);
        }
        break;
      case Token::Kind::other:
        any_other = any_other || !token.word.empty();
        break;
      case Token::Kind::range:
      case Token::Kind::list:
      case Token::Kind::from:
        break;
    }
  }
  const bool had_days = any_days;
  // Has to be worked out before the flush below, which empties `days` and the marks.
  const bool pending_days = !days.empty() && times.empty() && !closed && !appointment;
  // The last group has no following day to end it, so it is written out here.
  flush();
  if (!always.empty()) {
    hours.phrases.push_back(always);
  }
  // True for a line such as "Monday to Friday" with no hours and no other words; numbers that
  // aren't times don't spoil it.
  hours.days_only = hours.phrases.empty() && pending_days && !any_other;
  const bool only_times = std::all_of(tokens.begin(), tokens.end(), [](const Token& token) {
    return token.kind == Token::Kind::time || token.kind == Token::Kind::range ||
           token.kind == Token::Kind::list || token.kind == Token::Kind::closed ||
           token.kind == Token::Kind::from;
  });
  // True for a line such as "7am - 5pm" or "closed". A bare "7 - 5" fails, since neither number is
  // clearly a time.
  hours.times_only = !had_days && only_times && !tokens.empty() &&
                     std::any_of(tokens.begin(), tokens.end(), [](const Token& token) {
                       return token.kind == Token::Kind::closed ||
                              (token.kind == Token::Kind::time && clearly_time(token.time));
                     });
  if (hours.times_only) {
    hours.phrases.clear();
  }
  return hours;
}

}  // namespace zavo::website
