/*
 * Checks the New Zealand calendar functions against instants written as UTC text, using fixed
 * tables for 2026. The first test goes from an instant to its offset and local day, stepping by
 * one second across both clock changes and two local midnights. The second goes from a local day
 * to the instant it begins and back again, so the two directions have to agree.
 */
#include "calendar/nz_time.h"

#include <gtest/gtest.h>

namespace zavo::testing {
namespace {

using namespace std::chrono;
using calendar::nz_day;
using calendar::nz_day_start;
using calendar::nz_utc_offset;

// `text` must be a valid instant, since the parse result is dereferenced without a check.
store::TimePoint at(const char* text) {
  return *store::parse_iso_utc(text);
}

TEST(NzTime, SummerTimeStartsAndEndsOnTheRightSundays) {
  // 2026: summer time ends at 3 am NZDT on Sunday 5 April and starts at 2 am NZST on Sunday
  // 27 September; both are 14:00 UTC the day before.
  const struct {
    const char* utc;
    int offset_hours;
    year_month_day local_day;
  } cases[] = {
      {"2026-01-15T11:00:00Z", 13, 2026y / January / 16},
      {"2026-04-04T13:59:59Z", 13, 2026y / April / 5},
      {"2026-04-04T14:00:00Z", 12, 2026y / April / 5},
      {"2026-07-01T11:59:59Z", 12, 2026y / July / 1},
      {"2026-07-01T12:00:00Z", 12, 2026y / July / 2},
      {"2026-09-26T13:59:59Z", 12, 2026y / September / 27},
      {"2026-09-26T14:00:00Z", 13, 2026y / September / 27},
      {"2026-12-31T10:59:59Z", 13, 2026y / December / 31},
      {"2026-12-31T11:00:00Z", 13, 2027y / January / 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nz_utc_offset(at(c.utc)), hours(c.offset_hours)) << c.utc;
    EXPECT_EQ(nz_day(at(c.utc)), sys_days(c.local_day)) << c.utc;
  }
}

// The days differ in length: 5 April runs from 11:00 UTC to 12:00 the next day, 25 hours, and 27
// September from 12:00 to 11:00, 23 hours.
TEST(NzTime, ADayBeginsAtLocalMidnight) {
  const struct {
    year_month_day day;
    const char* starts;
  } cases[] = {
      {2026y / January / 16, "2026-01-15T11:00:00Z"},
      {2026y / April / 5, "2026-04-04T11:00:00Z"},  // the night summer time ends
      {2026y / April / 6, "2026-04-05T12:00:00Z"},
      {2026y / July / 2, "2026-07-01T12:00:00Z"},
      {2026y / September / 27, "2026-09-26T12:00:00Z"},  // the night it starts
      {2026y / September / 28, "2026-09-27T11:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::iso_utc(nz_day_start(sys_days(c.day))), c.starts);
    EXPECT_EQ(nz_day(nz_day_start(sys_days(c.day))), sys_days(c.day));
  }
}

}  // namespace
}  // namespace zavo::testing
