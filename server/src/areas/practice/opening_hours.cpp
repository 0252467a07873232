/*
 * Turns the hours JSON into a week of seven optional spans, then answers from that week in words,
 * by day and by minute. opening_hours_from builds the week and reads each clock text through
 * clock_minutes; a day it can't read stays empty, and the other functions take an empty day as
 * closed. Day numbers index the tables and the week without a bounds check, so a caller must keep
 * them from 0 to 6.
 */
#include "areas/practice/opening_hours.h"

#include <vector>

namespace zavo::areas::practice {
namespace {

// An entry's place is its day number, here, in the two tables below and in OpeningHours::days, so
// they must all keep the same order.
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
  // The length is checked first, so the indexes after it stay inside the text; "7:30" has four
  // characters and is refused.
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

// Two closed days are not the same, so a closed day never joins a group.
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

}  // namespace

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
    // Hours past midnight, such as 22:00 to 02:00 (1320 and 120), fail this test and leave the day
    // closed.
    if (opens && closes && *opens < *closes) {
      week.days[day] = DayHours{*opens, *closes};
    }
  }
  return week;
}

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
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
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
  // Today itself comes last, at 7 ahead: a business open only on Mondays gives Monday again when
  // asked on a Monday.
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
