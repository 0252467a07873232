/*
 * Reads a week's opening hours from JSON or from written sentences, and puts hours, days and times
 * back into words. Written text is cut into sentences, and website::read_hours finds the day spans
 * in each; opening_hours_in folds them into one week, while hours_said keeps them as separate
 * statements, closed days included. Everything is indexed by day from Monday as 0, and an empty
 * day means closed. The functions keep no state, so they can be called in any order.
 */
#include "areas/practice/opening_hours.h"

#include <algorithm>

#include "areas/practice/caller_words.h"
#include "website/hours_text.h"

namespace zavo::areas::practice {
namespace {

// The three tables share one order, and a position in them is the day number used throughout.
constexpr std::string_view kKeys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr std::string_view kNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
constexpr std::string_view kLowerNames[] = {"monday", "tuesday",  "wednesday", "thursday",
                                            "friday", "saturday", "sunday"};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// "07:30" as minutes after midnight.
std::optional<int> clock_minutes(const nlohmann::json& value) {
  if (!value.is_string()) {
    return std::nullopt;
  }
  const auto& text = value.get_ref<const std::string&>();
  // Exactly five characters with leading zeros: "7:30" is refused, "07:30" gives 7 * 60 + 30 =
  // 450.
  if (text.size() != 5 || text[2] != ':' || !is_digit(text[0]) || !is_digit(text[1]) ||
      !is_digit(text[3]) || !is_digit(text[4])) {
    return std::nullopt;
  }
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[3] - '0') * 10 + (text[4] - '0');
  if (hour > 23 || minute > 59) {
    return std::nullopt;
  }
  return hour * 60 + minute;
}

// False when either day is closed, so two closed days do not count as the same.
bool same(const std::optional<DayHours>& a, const std::optional<DayHours>& b) {
  return a && b && a->opens == b->opens && a->closes == b->closes;
}

std::string days_in_words(int first, int last) {
  if (first == last) {
    return std::string(day_name(first));
  }
  const auto joint = last == first + 1 ? " and " : " to ";
  return std::string(day_name(first)) + joint + std::string(day_name(last));
}

// The sentences of a text, cut at line breaks, "?", "!", ";" and a point before a space or the
// end, but not the point of "a.m." or "p.m.".
std::vector<std::string_view> sentences_of(std::string_view text) {
  std::vector<std::string_view> sentences;
  std::size_t begin = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // In "5 p.m. Saturday" the last point has another point two places before it, so the sentence
    // runs on. In "7.30" a digit follows the point, so it doesn't end there either.
    const bool point_ends = c == '.' && (at + 1 == text.size() || text[at + 1] == ' ') &&
                            !(at >= 2 && text[at - 2] == '.');
    if (c == '\n' || c == '?' || c == '!' || c == ';' || point_ends) {
      sentences.push_back(text.substr(begin, at - begin));
      begin = at + 1;
    }
  }
  // The remainder is added even when empty, so a text ending in a full stop yields an empty last
  // piece. The pieces are views into `text` and must not outlive it.
  sentences.push_back(text.substr(begin));
  return sentences;
}

// The days a sentence gives times for, each from its first opening to its last closing. A span
// may run over the weekend ("Friday to Monday").
OpeningHours open_days_in(std::string_view sentence) {
  OpeningHours week;
  for (const auto& span : website::read_hours(sentence).open) {
    // Adding 7 keeps the difference from going negative: Friday (4) to Monday (0) is (0 - 4 + 7) %
    // 7 + 1 = 4 days, and the modulo below visits 4, 5, 6, 0.
    const int count = (span.last_day - span.first_day + 7) % 7 + 1;
    for (int step = 0; step < count; ++step) {
      auto& open = week.days[(span.first_day + step) % 7];
      // Two ranges for one day in a sentence are joined: 480 to 720 and 780 to 1020 become 480 to
      // 1020.
      open = open ? DayHours{std::min(open->opens, span.opens), std::max(open->closes, span.closes)}
                  : DayHours{span.opens, span.closes};
    }
  }
  return week;
}

}  // namespace

OpeningHours opening_hours_in(std::string_view text) {
  OpeningHours week;
  for (const auto sentence : sentences_of(text)) {
    const auto said = open_days_in(sentence);
    for (int day = 0; day < 7; ++day) {
      if (said.days[day]) {
        // A later sentence replaces the day's earlier hours outright; ranges are joined only
        // within one sentence.
        week.days[day] = said.days[day];
      }
    }
  }
  return week;
}

std::vector<DaySaid> hours_said(std::string_view text) {
  std::vector<DaySaid> said;
  for (const auto sentence : sentences_of(text)) {
    const auto words = words_of(sentence);
    const bool closes = std::any_of(words.begin(), words.end(),
                                    [](const Word& word) { return word.text == "closed"; });
    // With a clock time in it, a sentence that says "closed" is read for its open hours instead.
    if (closes && !clock_time_in(sentence)) {
      for (const auto& word : words) {
        if (const auto day = day_named(word.text)) {
          said.push_back({*day, std::nullopt});
        } else if (word.text == "weekend" || word.text == "weekends") {
          said.push_back({5, std::nullopt});
          said.push_back({6, std::nullopt});
        }
      }
      continue;
    }
    const auto open = open_days_in(sentence);
    // Days within an open sentence come out from Monday on, whatever order they were written in.
    for (int day = 0; day < 7; ++day) {
      if (open.days[day]) {
        said.push_back({day, open.days[day]});
      }
    }
  }
  return said;
}

OpeningHours opening_hours_from(const nlohmann::json& hours) {
  OpeningHours week;
  if (!hours.is_object()) {
    return week;
  }
  for (int day = 0; day < 7; ++day) {
    const auto found = hours.find(kKeys[day]);
    if (found == hours.end() || !found->is_array() || found->size() != 2) {
      continue;
    }
    const auto opens = clock_minutes((*found)[0]);
    const auto closes = clock_minutes((*found)[1]);
    // Opening must come before closing on the same day, so "22:00" to "02:00" leaves the day
    // closed.
    if (opens && closes && *opens < *closes) {
      week.days[day] = DayHours{*opens, *closes};
    }
  }
  return week;
}

// `day` must be 0 to 6; it is not checked.
std::string_view day_name(int day) {
  return kNames[day];
}

std::optional<int> day_named(std::string_view word) {
  for (int day = 0; day < 7; ++day) {
    if (kLowerNames[day] == word) {
      return day;
    }
  }
  return std::nullopt;
}

std::string time_in_words(int minutes) {
  const int hour = minutes / 60;
  const int minute = minutes % 60;
  // Hours 0 and 12 both show as 12: 0 is "12 am", 750 is "12:30 pm" and 785 is "1:05 pm".
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  std::string words = std::to_string(shown);
  if (minute != 0) {
    words += (minute < 10 ? ":0" : ":") + std::to_string(minute);
  }
  return words + (hour < 12 ? " am" : " pm");
}

std::string day_hours_in_words(DayHours hours) {
  return time_in_words(hours.opens) + " to " + time_in_words(hours.closes);
}

std::string hours_in_words(const OpeningHours& hours) {
  std::vector<std::string> groups;
  // No step in the loop header, as both paths move `day` on. A run ends at a closed day, at
  // different hours or at Sunday; it does not wrap round to Monday.
  for (int day = 0; day < 7;) {
    if (!hours.days[day]) {
      ++day;
      continue;
    }
    int last = day;
    while (last + 1 < 7 && same(hours.days[day], hours.days[last + 1])) {
      ++last;
    }
    groups.push_back(days_in_words(day, last) + " " + day_hours_in_words(*hours.days[day]));
    day = last + 1;
  }
  std::string words;
  for (const auto& group : groups) {
    words += (words.empty() ? "" : ", ") + group;
  }
  return words;
}

std::optional<int> next_open_day(const OpeningHours& hours, int today) {
  // Starts at tomorrow and ends at 7, which is today's weekday a week on. From Friday (4) with
  // weekends closed, 5 and 6 fail and (4 + 3) % 7 = 0 gives Monday.
  for (int ahead = 1; ahead <= 7; ++ahead) {
    const int day = (today + ahead) % 7;
    if (hours.days[day]) {
      return day;
    }
  }
  return std::nullopt;
}

bool open_at(const OpeningHours& hours, int day, int minutes) {
  const auto& open = hours.days[day];
  return open && minutes >= open->opens && minutes < open->closes;
}

}  // namespace zavo::areas::practice
