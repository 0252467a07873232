/*
 * Pins the holiday calculations to tables of known dates: Easter, whole national calendars,
 * Matariki, regional anniversary days and date ranges. Dates are turned into "YYYY-MM-DD" text so
 * that failures read plainly, and an empty region asks for the national holidays alone. The last
 * test goes through business_reply(), which turns an instant in UTC into a New Zealand date and
 * lists the holidays of the year that follows.
 */
#include "areas/business/nz_holidays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "areas/business/business_details.h"
#include "store/clock.h"

namespace zavo::areas::business {
namespace {

using namespace std::chrono;

// Zero padding makes the text sort in date order, which the last test relies on. A four-digit year
// needs 11 bytes with the terminator, so 16 is enough.
std::string iso(year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

// "2027-12-27 Christmas Day (observed)" for each holiday, in the order given.
std::vector<std::string> lines(const std::vector<Holiday>& holidays) {
  std::vector<std::string> found;
  for (const auto& holiday : holidays) {
    found.push_back(iso(holiday.date) + " " + holiday.name);
  }
  return found;
}

// The result points into the given vector and is valid only while that vector lives. Names must
// match in full, so a moved holiday is found only with its " (observed)" ending.
const Holiday* find_named(const std::vector<Holiday>& holidays, std::string_view name) {
  for (const auto& holiday : holidays) {
    if (holiday.name == name) {
      return &holiday;
    }
  }
  return nullptr;
}

// Good Friday is two days before Easter Sunday and Easter Monday one day after, and either can
// fall in another month: Easter on 31 March 2024 gives 29 March and 1 April. The years include
// both ends of the possible range and a century year without a leap day.
TEST(NzHolidays, EasterComesFromTheGregorianComputus) {
  const struct {
    int year;
    const char *easter, *good_friday, *easter_monday;
  } cases[] = {
      {2021, "2021-04-04", "2021-04-02", "2021-04-05"},
      {2022, "2022-04-17", "2022-04-15", "2022-04-18"},
      {2023, "2023-04-09", "2023-04-07", "2023-04-10"},
      {2024, "2024-03-31", "2024-03-29", "2024-04-01"},  // Easter Monday in the next month
      {2025, "2025-04-20", "2025-04-18", "2025-04-21"},
      {2026, "2026-04-05", "2026-04-03", "2026-04-06"},
      {2027, "2027-03-28", "2027-03-26", "2027-03-29"},
      {2028, "2028-04-16", "2028-04-14", "2028-04-17"},
      {2029, "2029-04-01", "2029-03-30", "2029-04-02"},  // Good Friday in the month before
      {2038, "2038-04-25", "2038-04-23", "2038-04-26"},  // the latest Easter there can be
      {2100, "2100-03-28", "2100-03-26", "2100-03-29"},  // a century year that is not leap
      {2285, "2285-03-22", "2285-03-20", "2285-03-23"},  // the earliest Easter there can be
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(iso(easter_sunday(year(c.year))), c.easter);
    const auto holidays = holidays_in(year(c.year), "");
    const auto* good_friday = find_named(holidays, "Good Friday");
    const auto* easter_monday = find_named(holidays, "Easter Monday");
    ASSERT_TRUE(good_friday && easter_monday);
    EXPECT_EQ(iso(good_friday->date), c.good_friday);
    EXPECT_EQ(iso(easter_monday->date), c.easter_monday);
  }
}

TEST(NzHolidays, WholeYearsMatchThePublishedCalendars) {
  // Years chosen for their weekends: Christmas on Saturday (2021, 2027) and on Sunday (2022), New
  // Year on Saturday (2022, 2028) and Sunday (2023), Waitangi Day on Saturday (2021, 2027) and
  // Sunday (2022, 2028), ANZAC Day on Saturday (2026) and Sunday (2021, 2027), Boxing Day alone on
  // Saturday (2026).
  const struct {
    // The lists are in order of the observed date, so a moved holiday can pass its neighbour. On
    // Sunday 1 January 2023, New Year's Day cannot take Monday the 2nd, which is already the day
    // after New Year's Day, so it goes to Tuesday the 3rd and is listed second. Christmas on
    // Sunday in 2022 passes Boxing Day the same way.
    int year;
    std::vector<std::string> holidays;
  } cases[] = {
      {2021,
       {"2021-01-01 New Year's Day", "2021-01-04 Day after New Year's Day (observed)",
        "2021-02-08 Waitangi Day (observed)", "2021-04-02 Good Friday", "2021-04-05 Easter Monday",
        "2021-04-26 ANZAC Day (observed)", "2021-06-07 Queen's Birthday", "2021-10-25 Labour Day",
        "2021-12-27 Christmas Day (observed)", "2021-12-28 Boxing Day (observed)"}},
      {2022,
       {"2022-01-03 New Year's Day (observed)", "2022-01-04 Day after New Year's Day (observed)",
        "2022-02-07 Waitangi Day (observed)", "2022-04-15 Good Friday", "2022-04-18 Easter Monday",
        "2022-04-25 ANZAC Day", "2022-06-06 Queen's Birthday", "2022-06-24 Matariki",
        "2022-10-24 Labour Day", "2022-12-26 Boxing Day", "2022-12-27 Christmas Day (observed)"}},
      {2023,
       {"2023-01-02 Day after New Year's Day", "2023-01-03 New Year's Day (observed)",
        "2023-02-06 Waitangi Day", "2023-04-07 Good Friday", "2023-04-10 Easter Monday",
        "2023-04-25 ANZAC Day", "2023-06-05 King's Birthday", "2023-07-14 Matariki",
        "2023-10-23 Labour Day", "2023-12-25 Christmas Day", "2023-12-26 Boxing Day"}},
      {2026,
       {"2026-01-01 New Year's Day", "2026-01-02 Day after New Year's Day",
        "2026-02-06 Waitangi Day", "2026-04-03 Good Friday", "2026-04-06 Easter Monday",
        "2026-04-27 ANZAC Day (observed)", "2026-06-01 King's Birthday", "2026-07-10 Matariki",
        "2026-10-26 Labour Day", "2026-12-25 Christmas Day", "2026-12-28 Boxing Day (observed)"}},
      {2027,
       {"2027-01-01 New Year's Day", "2027-01-04 Day after New Year's Day (observed)",
        "2027-02-08 Waitangi Day (observed)", "2027-03-26 Good Friday", "2027-03-29 Easter Monday",
        "2027-04-26 ANZAC Day (observed)", "2027-06-07 King's Birthday", "2027-06-25 Matariki",
        "2027-10-25 Labour Day", "2027-12-27 Christmas Day (observed)",
        "2027-12-28 Boxing Day (observed)"}},
      {2028,
       {"2028-01-03 New Year's Day (observed)", "2028-01-04 Day after New Year's Day (observed)",
        "2028-02-07 Waitangi Day (observed)", "2028-04-14 Good Friday", "2028-04-17 Easter Monday",
        "2028-04-25 ANZAC Day", "2028-06-05 King's Birthday", "2028-07-14 Matariki",
        "2028-10-23 Labour Day", "2028-12-25 Christmas Day", "2028-12-26 Boxing Day"}},
      // Waitangi Day on a Saturday and ANZAC Day on a Sunday before such days were moved.
      {2010,
       {"2010-01-01 New Year's Day", "2010-01-04 Day after New Year's Day (observed)",
        "2010-02-06 Waitangi Day", "2010-04-02 Good Friday", "2010-04-05 Easter Monday",
        "2010-04-25 ANZAC Day", "2010-06-07 Queen's Birthday", "2010-10-25 Labour Day",
        "2010-12-27 Christmas Day (observed)", "2010-12-28 Boxing Day (observed)"}},
  };
  for (const auto& c : cases) {
    // Compares names, dates, order and count in one step, so an extra or missing holiday fails as
    // well. The birthday holiday changes its name between the 2022 and 2023 lists.
    EXPECT_EQ(lines(holidays_in(year(c.year), "")), c.holidays) << c.year;
  }
}

TEST(NzHolidays, MatarikiIsTheDateTheLawListsAndOnlyThen) {
  // The dates jump between June and July without a simple yearly step. The first and last rows lie
  // just outside the listed years, 2022 to 2052, and must give no holiday instead of a guessed
  // date.
  const struct {
    int year;
    const char* date;  // nullptr: none
  } cases[] = {
      {2021, nullptr},      {2022, "2022-06-24"}, {2024, "2024-06-28"}, {2025, "2025-06-20"},
      {2029, "2029-07-06"}, {2036, "2036-07-18"}, {2041, "2041-07-19"}, {2051, "2051-06-30"},
      {2052, "2052-06-21"}, {2053, nullptr},
  };
  for (const auto& c : cases) {
    const auto* matariki = find_named(holidays_in(year(c.year), ""), "Matariki");
    if (c.date == nullptr) {
      EXPECT_EQ(matariki, nullptr) << c.year;
    } else {
      ASSERT_NE(matariki, nullptr) << c.year;
      EXPECT_EQ(iso(matariki->date), c.date);
      EXPECT_EQ(weekday(sys_days(matariki->date)), Friday) << c.year;
    }
  }
}

TEST(NzHolidays, AnniversaryDaysFollowEachRegionsRule) {
  // Some rules hang on other holidays. Southland's day is the Tuesday after Easter Monday, so 21
  // April 2025 gives the 22nd. Hawke's Bay takes the Friday before Labour Day and Marlborough the
  // Monday after it: Labour Day on 27 October 2025 gives 24 October and 3 November. Others count
  // weekdays in a month, such as South Canterbury's fourth Monday of September.
  const struct {
    const char* region;
    int year;
    const char* date;
  } cases[] = {
      {"wellington", 2025, "2025-01-20"},  // 22 January on a Wednesday goes back
      {"wellington", 2027, "2027-01-25"},  // on a Friday goes forward
      {"auckland", 2025, "2025-01-27"},
      {"auckland", 2026, "2026-01-26"},
      {"nelson", 2025, "2025-02-03"},
      {"nelson", 2026, "2026-02-02"},
      {"taranaki", 2025, "2025-03-10"},
      {"taranaki", 2026, "2026-03-09"},
      {"otago", 2025, "2025-03-24"},
      {"otago", 2026, "2026-03-23"},
      {"otago", 2035, "2035-03-27"},  // the nearest Monday is Easter Monday
      {"otago", 2008, "2008-03-25"},
      {"southland", 2025, "2025-04-22"},
      {"southland", 2026, "2026-04-07"},
      {"south_canterbury", 2025, "2025-09-22"},
      {"south_canterbury", 2026, "2026-09-28"},
      {"hawkes_bay", 2025, "2025-10-24"},
      {"hawkes_bay", 2026, "2026-10-23"},
      {"marlborough", 2025, "2025-11-03"},
      {"marlborough", 2026, "2026-11-02"},
      {"canterbury", 2025, "2025-11-14"},
      {"canterbury", 2026, "2026-11-13"},
      {"chatham_islands", 2025, "2025-12-01"},
      {"chatham_islands", 2026, "2026-11-30"},
      {"westland", 2025, "2025-12-01"},
      {"westland", 2026, "2026-11-30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.year));
    ASSERT_TRUE(is_holiday_region(c.region));
    const auto holidays = holidays_in(year(c.year), c.region);
    const auto national = holidays_in(year(c.year), "");
    // A region adds exactly one day to the national list and replaces none, even where its date
    // had to make way for Easter Monday.
    ASSERT_EQ(holidays.size(), national.size() + 1);
    std::string found;
    // The table holds region keys, but the holiday carries the region's display name, so the key
    // is looked up first. "none" then tells a missing holiday apart from a wrong date.
    for (const auto& region : holiday_regions()) {
      if (region.key == c.region) {
        const auto* day = find_named(holidays, region.name);
        found = day ? iso(day->date) : "none";
      }
    }
    EXPECT_EQ(found, c.date);
  }
  // An unknown region is no error; it gives the national list.
  EXPECT_EQ(holidays_in(2026y, "atlantis").size(), holidays_in(2026y, "").size());
}

TEST(NzHolidays, MondayisesAnniversaryDaysAndKeepsDateOrder) {
  // Wellington's anniversary (22 January) is observed on the nearest Monday.
  const auto wellington =
      holidays_between(2027y / January / 20d, 2027y / February / 28d, "wellington");
  // 22 January 2027 is a Friday, three days from the next Monday and four from the last, so the
  // 25th is observed. Waitangi Day, a Saturday that year, moves to 8 February and is still in
  // range.
  ASSERT_EQ(wellington.size(), 2u);
  EXPECT_EQ(wellington[0].date, 2027y / January / 25d);
  EXPECT_EQ(wellington[0].name, "Wellington Anniversary Day");
  EXPECT_EQ(wellington[1].name, "Waitangi Day (observed)");

  // Canterbury's show day: the second Friday after the first Tuesday of November.
  const auto canterbury =
      holidays_between(2026y / November / 1d, 2026y / November / 30d, "canterbury");
  ASSERT_EQ(canterbury.size(), 1u);
  // The first Tuesday of November 2026 is the 3rd, and the Fridays after it are the 6th and the
  // 13th.
  EXPECT_EQ(canterbury[0].date, 2026y / November / 13d);

  const auto national = holidays_between(2026y / December / 15d, 2027y / December / 31d, "");
  // Two holidays are left in December 2026, on the 25th and the 28th, and 2027 has eleven. The
  // range crosses a year's end, so the lists of both years must be joined in order.
  EXPECT_EQ(national.size(), 13u);
  EXPECT_TRUE(std::is_sorted(national.begin(), national.end(), [](const auto& a, const auto& b) {
    return sys_days(a.date) < sys_days(b.date);
  }));
}

TEST(NzHolidays, TheDetailsListTheComingYearFromNewZealandsToday) {
  // The list runs from today's date in New Zealand to the same date a year later, both included,
  // and goes by the observed day. From 1 January 2027 it reaches 1 January 2028, a Saturday; that
  // New Year's Day is observed on the 3rd, so the list ends with Boxing Day on 28 December 2027.
  // From 1 January 2026 the end date is itself a holiday and is kept.
  const struct {
    const char* now;
    const char* region;
    const char* first;
    const char* last;
    const char* among;
  } cases[] = {
      // 11 am UTC on 31 December is already New Year's Day in New Zealand.
      {"2026-12-31T11:00:00Z", "", "2027-01-01 New Year's Day", "2027-12-28 Boxing Day (observed)",
       "2027-06-25 Matariki"},
      // Both ends are in: Christmas Day of this year and of the next.
      {"2025-12-24T12:00:00Z", "", "2025-12-25 Christmas Day", "2026-12-25 Christmas Day",
       "2026-04-27 ANZAC Day (observed)"},
      {"2026-01-01T00:00:00Z", "auckland", "2026-01-01 New Year's Day", "2027-01-01 New Year's Day",
       "2026-01-26 Auckland Anniversary Day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    nlohmann::json stored = default_business_details("Plumber", "Wellington");
    // Overrides whatever region the defaults hold, so the row alone decides whether an anniversary
    // day is listed.
    stored["holiday_region"] = c.region;
    std::vector<std::string> listed;
    const auto reply = business_reply(stored, *store::parse_iso_utc(c.now));
    for (const auto& h : reply["holidays"]) {
      listed.push_back(h["date"].get<std::string>() + " " + h["name"].get<std::string>());
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), c.first);
    EXPECT_EQ(listed.back(), c.last);
    EXPECT_NE(std::find(listed.begin(), listed.end(), c.among), listed.end());
    // Each text starts with its ISO date, so sorting as text is sorting by date.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  }
}

}  // namespace
}  // namespace zavo::areas::business
