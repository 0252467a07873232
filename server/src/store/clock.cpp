/*
 * Converts between clock time points and fixed-width UTC text in whole seconds, so a fraction of a
 * second is lost on the way through.
 */
#include "store/clock.h"

#include <cstdio>

namespace zavo::store {

using namespace std::chrono;

TimePoint now() {
  return system_clock::now();
}

std::string iso_utc(TimePoint at) {
  // Rounding down, not towards zero, keeps times before 1970 right: half a second before the epoch
  // is 1969-12-31T23:59:59.
  const auto seconds = floor<std::chrono::seconds>(at);
  const auto day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss time(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), long(time.seconds().count()));
  return text;
}

std::optional<TimePoint> parse_iso_utc(std::string_view text) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char zone = 0;
  const std::string copy(text);
  // Seven fields must be read, and the exact length leaves no room for text after the zone.
  if (copy.size() != 20 ||
      std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &zone) !=
          7 ||
      zone != 'Z') {
    return std::nullopt;
  }
  const year_month_day date{year(y), month(mo), day(d)};
  // Refuses dates such as 30 February, and a leap second written as 60.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) {
    return std::nullopt;
  }
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}

std::string utc_day(TimePoint at) {
  return iso_utc(at).substr(0, 10);
}

}  // namespace zavo::store
