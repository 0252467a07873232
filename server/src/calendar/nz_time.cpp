#include "calendar/nz_time.h"

namespace zavo::calendar {
namespace {

using namespace std::chrono;

// Both changes happen at 14:00 UTC on the Saturday before the local Sunday (2 am NZST and
// 3 am NZDT are both that moment).
constexpr hours kChangeHourUtc{14};

sys_days saturday_before(sys_days sunday) {
  return sunday - days(1);
}

}  // namespace

seconds nz_utc_offset(store::TimePoint at) {
  const auto utc_day = floor<days>(at);
  const year y = year_month_day(utc_day).year();
  const auto summer_ends = saturday_before(sys_days(y / April / Sunday[1])) + kChangeHourUtc;
  const auto summer_starts =
      saturday_before(sys_days(y / September / Sunday[last])) + kChangeHourUtc;
  const bool summer = at < summer_ends || at >= summer_starts;
  return summer ? hours(13) : hours(12);
}

sys_days nz_day(store::TimePoint at) {
  return floor<days>(at + nz_utc_offset(at));
}

store::TimePoint nz_day_start(sys_days day) {
  // Midnight is never inside a change (they happen at 2 and 3 am), so the offset twelve hours
  // before local midnight, in UTC terms, is the offset at midnight.
  const store::TimePoint guess = day - hours(12);
  return day - nz_utc_offset(guess);
}

}  // namespace zavo::calendar
