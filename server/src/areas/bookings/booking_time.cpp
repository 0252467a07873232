/*
 * Converts times between text and moments, and reads booking lengths. Parsing has two stages:
 * read_fields accepts only the exact layout, then parse_offset_time checks the ranges and takes
 * the offset away. Formatting goes the other way, adding New Zealand's offset for that moment and
 * splitting the result into a day and a time of day. No state is kept between calls.
 */
#include "areas/bookings/booking_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "calendar/nz_time.h"

namespace zavo::areas::bookings {
namespace {

using namespace std::chrono;

// 840 minutes, itself allowed: +14:00 passes and +14:01, at 841, doesn't.
constexpr int kLongestOffsetMinutes = 14 * 60;
constexpr int kDefaultMinutes = 60;
// Also the step: booking_minutes accepts only multiples of it.
constexpr int kShortestMinutes = 15;
constexpr int kLongestMinutes = 720;

// The number written with exactly `count` digits at `at`, or nothing.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Checked before any character is read, so short text gives nothing instead of reading past the
  // end. Signs and spaces aren't digits and fail below.
  if (at + count > text.size()) {
    return std::nullopt;
  }
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// False past the end, so read_fields can probe any position without checking the length first.
bool has(std::string_view text, std::size_t at, char c) {
  return at < text.size() && text[at] == c;
}

// The fields of "YYYY-MM-DDTHH:MM[:SS]" and its zone as written, before any range is checked.
struct Written {
  int year = 0;
  int month = 0;
  int day = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int offset_sign = 1;
  int offset_hours = 0;
  int offset_minutes = 0;
};

// Works by fixed positions: the date fills 0 to 9, 'T' is at 10 and the time runs from 11 to 15.
// Only the seconds are optional, and they move the zone along.
std::optional<Written> read_fields(std::string_view text) {
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hours = digits(text, 11, 2);
  const auto minutes = digits(text, 14, 2);
  if (!year || !month || !day || !hours || !minutes || !has(text, 4, '-') || !has(text, 7, '-') ||
      !has(text, 10, 'T') || !has(text, 13, ':')) {
    return std::nullopt;
  }
  Written fields{*year, *month, *day, *hours, *minutes};
  // Just after the minutes; seconds such as ":00" take three characters and move it to 19.
  std::size_t zone = 16;
  if (has(text, zone, ':')) {
    const auto seconds = digits(text, zone + 1, 2);
    if (!seconds) {
      return std::nullopt;
    }
    fields.seconds = *seconds;
    zone += 3;
  }
  if (has(text, zone, 'Z')) {
    // The zone must end the text, so anything after the 'Z' is refused.
    return zone + 1 == text.size() ? std::optional(fields) : std::nullopt;
  }
  if (!has(text, zone, '+') && !has(text, zone, '-')) {
    return std::nullopt;
  }
  const auto offset_hours = digits(text, zone + 1, 2);
  const auto offset_minutes = digits(text, zone + 4, 2);
  // A sign, two digits, a colon and two digits make six characters, and nothing may follow.
  // "+1300" has no colon and is refused.
  if (!offset_hours || !offset_minutes || !has(text, zone + 3, ':') || zone + 6 != text.size()) {
    return std::nullopt;
  }
  fields.offset_sign = text[zone] == '-' ? -1 : 1;
  fields.offset_hours = *offset_hours;
  fields.offset_minutes = *offset_minutes;
  return fields;
}

}  // namespace

// Reports the first problem found, in the order form, date, time of day, offset, so text with
// several faults names just one.
std::variant<store::TimePoint, TimeProblem> parse_offset_time(std::string_view text) {
  const auto fields = read_fields(text);
  if (!fields) {
    return TimeProblem::form;
  }
  const year_month_day date{year(fields->year), month(static_cast<unsigned>(fields->month)),
                            day(static_cast<unsigned>(fields->day))};
  // The type can hold days that don't exist, such as 30 February; ok() also knows leap years. It
  // must come before sys_days, which needs a real date.
  if (!date.ok()) {
    return TimeProblem::date;
  }
  // Only upper limits are needed, because fields read from digits can't be negative.
  if (fields->hours > 23 || fields->minutes > 59 || fields->seconds > 59) {
    return TimeProblem::time_of_day;
  }
  const int offset = fields->offset_hours * 60 + fields->offset_minutes;
  // The minutes need their own test: +05:75 totals 375, well under the limit, but isn't a valid
  // offset.
  if (fields->offset_minutes > 59 || offset > kLongestOffsetMinutes) {
    return TimeProblem::offset;
  }
  const sys_seconds local_reading =
      sys_days(date) + hours(fields->hours) + minutes(fields->minutes) + seconds(fields->seconds);
  // 09:30+13:00 has an offset of 780 minutes, giving 20:30 UTC the day before. A negative sign
  // turns the subtraction into an addition.
  return store::TimePoint(local_reading - minutes(fields->offset_sign * offset));
}

std::string_view time_problem_sentence(TimeProblem problem) {
  switch (problem) {
    case TimeProblem::form:
      // Leaves the switch for the general sentence below, which shows the whole form.
      break;
    case TimeProblem::date:
      return "The start date isn't a real calendar date.";
    case TimeProblem::time_of_day:
      return "The start time isn't a real time of day: hours go up to 23 and minutes up to 59.";
    case TimeProblem::offset:
      return "The start time's offset from UTC can be at most 14 hours.";
  }
  return "Send the start as a date and time with its offset from UTC, like "
         "2026-12-16T09:30+13:00.";
}

std::string nz_offset_time(store::TimePoint at) {
  // Looked up for this very moment, so summer and winter times each get the offset then in force.
  const auto offset = duration_cast<minutes>(calendar::nz_utc_offset(at));
  const auto local = floor<seconds>(at) + offset;
  // Split after the offset is added, so the date is the local one: 20:30 UTC on the 15th plus 13
  // hours is 09:30 on the 16th.
  const auto day = floor<days>(local);
  const year_month_day date(day);
  const hh_mm_ss clock(local - day);
  char text[64];
  // The '+' is fixed because New Zealand is ahead of UTC all year. An offset of 780 minutes prints
  // as 780 / 60 = 13 and 780 % 60 = 0, "+13:00".
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld+%02ld:%02ld", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(clock.hours().count()),
                long(clock.minutes().count()), long(clock.seconds().count()),
                long(offset.count() / 60), long(offset.count() % 60));
  return text;
}

std::string nz_time_words(store::TimePoint at) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto local = floor<minutes>(at) + calendar::nz_utc_offset(at);
  const auto day = floor<days>(local);
  const year_month_day date(day);
  const hh_mm_ss clock(local - day);
  const long hour = clock.hours().count();
  // Hour 0 shows as 12 am, 12 as 12 pm and 15 as 3 pm.
  const long twelve_hour = hour % 12 == 0 ? 12 : hour % 12;
  char text[64];
  // c_encoding counts from Sunday as 0, matching the array; months count from 1, hence the minus
  // one.
  std::snprintf(text, sizeof text, "%s %u %s, %ld:%02ld %s", kWeekdays[weekday(day).c_encoding()],
                unsigned(date.day()), kMonths[unsigned(date.month()) - 1], twelve_hour,
                long(clock.minutes().count()), hour < 12 ? "am" : "pm");
  return text;
}

std::optional<int> booking_minutes(const nlohmann::json& value) {
  if (value.is_null()) {
    return kDefaultMinutes;
  }
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double number = value.get<double>();
  if (number == 0) {
    return kDefaultMinutes;
  }
  // The range is tested before the cast, so the value surely fits an int. 45.0 counts as whole and
  // 45.5 doesn't.
  if (number < kShortestMinutes || number > kLongestMinutes || std::floor(number) != number) {
    return std::nullopt;
  }
  const int whole = static_cast<int>(number);
  // 50 leaves 5 and is refused; 45 leaves nothing and passes.
  if (whole % kShortestMinutes != 0) {
    return std::nullopt;
  }
  return whole;
}

}  // namespace zavo::areas::bookings
