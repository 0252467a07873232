/*
 * Works out New Zealand's public holidays for a year and picks those within a span of dates.
 * holidays_in gathers the national days, Matariki where its date is listed and the region's
 * anniversary day in a HolidayList, which moves days off weekends where asked and finally puts
 * them in date order. holidays_between runs it for each year the span touches and keeps the dates
 * in range. Arithmetic is done on sys_days, so adding days crosses month and year ends correctly;
 * results are turned back into calendar dates when stored. The region table and anniversary_day
 * are tied by their keys and must change together.
 */
#include "areas/business/nz_holidays.h"

#include <algorithm>

namespace zavo::areas::business {
namespace {

using namespace std::chrono;

// Matariki follows the stars, so the law lists its dates rather than a rule (Te Kāhui o Matariki
// Public Holiday Act 2022, schedule); a year outside the list has no Matariki yet.
constexpr year_month_day kMatariki[] = {
    2022y / June / 24d, 2023y / July / 14d, 2024y / June / 28d, 2025y / June / 20d,
    2026y / July / 10d, 2027y / June / 25d, 2028y / July / 14d, 2029y / July / 6d,
    2030y / June / 21d, 2031y / July / 11d, 2032y / July / 2d,  2033y / June / 24d,
    2034y / July / 7d,  2035y / June / 29d, 2036y / July / 18d, 2037y / July / 10d,
    2038y / June / 25d, 2039y / July / 15d, 2040y / July / 6d,  2041y / July / 19d,
    2042y / July / 11d, 2043y / July / 3d,  2044y / June / 24d, 2045y / July / 7d,
    2046y / June / 29d, 2047y / July / 19d, 2048y / July / 3d,  2049y / June / 25d,
    2050y / July / 15d, 2051y / June / 30d, 2052y / June / 21d,
};

// Waitangi Day and ANZAC Day are moved off weekends from 2014 on.
constexpr year kFirstYearWaitangiAndAnzacMove{2014};
// The sovereign's birthday is the King's from 2023.
constexpr year kFirstKingsBirthday{2023};

// The keys are also what a business record stores as its holiday_region. If one is changed here,
// records with the old key match no region and lose their anniversary day.
const std::vector<HolidayRegion> kRegions = {
    {"auckland", "Auckland Anniversary Day", "Auckland, Northland, Waikato, Bay of Plenty"},
    {"taranaki", "Taranaki Anniversary Day", "Taranaki"},
    {"hawkes_bay", "Hawke's Bay Anniversary Day", "Hawke's Bay"},
    {"wellington", "Wellington Anniversary Day", "Wellington, Manawatū-Whanganui, Wairarapa"},
    {"marlborough", "Marlborough Anniversary Day", "Marlborough"},
    {"nelson", "Nelson Anniversary Day", "Nelson, Tasman"},
    {"westland", "Westland Anniversary Day", "West Coast"},
    {"canterbury", "Canterbury Anniversary Day", "Christchurch and North Canterbury"},
    {"south_canterbury", "South Canterbury Anniversary Day", "Timaru, Mackenzie, Waimate"},
    {"otago", "Otago Anniversary Day", "Otago"},
    {"southland", "Southland Anniversary Day", "Southland"},
    {"chatham_islands", "Chatham Islands Anniversary Day", "Chatham Islands"},
};

bool is_weekend(sys_days day) {
  const weekday w(day);
  return w == Saturday || w == Sunday;
}

// The first weekday after `day` that is not `taken`.
sys_days next_free_weekday(sys_days day, sys_days taken) {
  // Steps before it tests, so the starting day is never the answer, even when it is a weekday
  // itself.
  do {
    day += days(1);
  } while (is_weekend(day) || day == taken);
  return day;
}

// The Monday nearest the date: Tuesday to Thursday go back, Friday to Sunday go forward.
sys_days nearest_monday(year_month_day date) {
  const sys_days day(date);
  // 0 for Monday to 6 for Sunday. Thursday 29 January 2026 gives 3 and goes back to the 26th;
  // Sunday 1 February 2026 gives 6 and goes forward one day to the 2nd.
  const int from_monday = static_cast<int>(weekday(day).iso_encoding()) - 1;
  return day + days(from_monday <= 3 ? -from_monday : 7 - from_monday);
}

// The callers ask for at most the fourth, which every month has; a fifth could run into the next
// month.
sys_days nth_weekday(year y, month m, weekday w, unsigned n) {
  return sys_days(y / m / w[n]);
}

// Also the base from which the Hawke's Bay and Marlborough days are counted.
sys_days labour_day(year y) {
  return nth_weekday(y, October, Monday, 4);
}

class HolidayList {
 public:
  void add(sys_days day, std::string_view name, bool observed = false) {
    holidays_.push_back({year_month_day(day), std::string(name) + (observed ? " (observed)" : "")});
  }

  // A holiday that falls on a weekend is observed on the Monday after.
  void add_moved_to_monday(sys_days day, std::string_view name) {
    if (is_weekend(day)) {
      // `day` doubles as the taken day because there is no second holiday to avoid, and the search
      // starts after it anyway.
      add(next_free_weekday(day, day), name, true);
    } else {
      add(day, name);
    }
  }

  // Two holidays on consecutive days (1 and 2 January, 25 and 26 December): one on a weekend is
  // observed on the next weekday the other does not take (Holidays Act 2003, sections 45 and 45A).
  void add_pair(sys_days first, std::string_view first_name, std::string_view second_name) {
    const sys_days second = first + days(1);
    // The first avoids the second's actual day, and the second avoids the first's observed day, so
    // the two never share one. Saturday and Sunday, as on 25 and 26 December 2021, become Monday
    // 27 and Tuesday 28. Sunday and Monday, as on 1 and 2 January 2023, leave the Monday in place
    // and send the first holiday to Tuesday 3.
    const sys_days first_observed = is_weekend(first) ? next_free_weekday(first, second) : first;
    const sys_days second_observed =
        is_weekend(second) ? next_free_weekday(second, first_observed) : second;
    add(first_observed, first_name, first_observed != first);
    add(second_observed, second_name, second_observed != second);
  }

  // Takes an rvalue because it moves the holidays out and leaves the list spent. Sorting is needed
  // as the region's day is added last and a moved New Year's Day can land after the day that
  // follows it. The stable sort keeps holidays on one date in the order added: on 25 April 2011,
  // Easter Monday stays ahead of ANZAC Day.
  std::vector<Holiday> sorted() && {
    std::stable_sort(holidays_.begin(), holidays_.end(), [](const Holiday& a, const Holiday& b) {
      return sys_days(a.date) < sys_days(b.date);
    });
    return std::move(holidays_);
  }

 private:
  std::vector<Holiday> holidays_;
};

// `region` must be a key of kRegions, which holidays_in makes sure of. The last rule has no test
// of its own, so a region added to the table without a branch here would get the Chatham Islands
// date.
sys_days anniversary_day(std::string_view region, year y) {
  const sys_days easter(easter_sunday(y));
  if (region == "auckland") {
    return nearest_monday(y / January / 29d);
  }
  if (region == "taranaki") {
    return nth_weekday(y, March, Monday, 2);
  }
  if (region == "hawkes_bay") {
    // Three days back from the Monday is the Friday before it.
    return labour_day(y) - days(3);
  }
  if (region == "wellington") {
    return nearest_monday(y / January / 22d);
  }
  if (region == "marlborough") {
    return labour_day(y) + days(7);
  }
  if (region == "nelson") {
    return nearest_monday(y / February / 1d);
  }
  if (region == "westland") {
    return nearest_monday(y / December / 1d);
  }
  if (region == "canterbury") {
    // Show day: the second Friday after the first Tuesday of November.
    return nth_weekday(y, November, Tuesday, 1) + days(10);
  }
  if (region == "south_canterbury") {
    return nth_weekday(y, September, Monday, 4);
  }
  if (region == "otago") {
    const sys_days day = nearest_monday(y / March / 23d);
    // Steps aside when the Monday is already Easter Monday: in 2008 Easter was 23 March, so the
    // day moves from the 24th to Tuesday 25 March.
    return day == easter + days(1) ? day + days(1) : day;
  }
  if (region == "southland") {
    return easter + days(2);
  }
  return nearest_monday(y / November / 30d);  // the Chatham Islands
}

}  // namespace

const std::vector<HolidayRegion>& holiday_regions() {
  return kRegions;
}

bool is_holiday_region(std::string_view key) {
  return std::any_of(kRegions.begin(), kRegions.end(),
                     [&](const HolidayRegion& r) { return r.key == key; });
}

// The Gregorian Easter calculation in whole numbers; each division must drop its remainder. For
// 2025, h is 23, l is 6 and m is 0.
year_month_day easter_sunday(year y) {
  const int n = static_cast<int>(y);
  const int a = n % 19;
  const int b = n / 100;
  const int c = n % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  // Adding 32 keeps the sum from going below zero, where % would give a negative result: h is at
  // most 29 and k at most 3.
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  // Holds month and day in one number: 143 for 2025 is 4 times 31 with 19 left over, so 20 April.
  const int month_and_day = h + l - 7 * m + 114;
  return y / month(static_cast<unsigned>(month_and_day / 31)) /
         day(static_cast<unsigned>(month_and_day % 31 + 1));
}

std::vector<Holiday> holidays_in(year y, std::string_view region) {
  HolidayList list;
  list.add_pair(sys_days(y / January / 1d), "New Year's Day", "Day after New Year's Day");
  const auto waitangi_or_anzac = [&](sys_days day, std::string_view name) {
    if (y >= kFirstYearWaitangiAndAnzacMove) {
      list.add_moved_to_monday(day, name);
    } else {
      list.add(day, name);
    }
  };
  waitangi_or_anzac(sys_days(y / February / 6d), "Waitangi Day");
  const sys_days easter(easter_sunday(y));
  list.add(easter - days(2), "Good Friday");
  list.add(easter + days(1), "Easter Monday");
  waitangi_or_anzac(sys_days(y / April / 25d), "ANZAC Day");
  list.add(nth_weekday(y, June, Monday, 1),
           y >= kFirstKingsBirthday ? "King's Birthday" : "Queen's Birthday");
  const auto matariki = std::find_if(std::begin(kMatariki), std::end(kMatariki),
                                     [&](const year_month_day& day) { return day.year() == y; });
  if (matariki != std::end(kMatariki)) {
    list.add(sys_days(*matariki), "Matariki");
  }
  list.add(labour_day(y), "Labour Day");
  list.add_pair(sys_days(y / December / 25d), "Christmas Day", "Boxing Day");
  const auto found = std::find_if(kRegions.begin(), kRegions.end(),
                                  [&](const HolidayRegion& r) { return r.key == region; });
  // An empty or unknown region is no error; the year then has just its national days.
  if (found != kRegions.end()) {
    list.add(anniversary_day(region, y), found->name);
  }
  return std::move(list).sorted();
}

std::vector<Holiday> holidays_between(year_month_day from, year_month_day through,
                                      std::string_view region) {
  std::vector<Holiday> holidays;
  // No holiday is moved out of its own year, as the latest possible date is 28 December. The years
  // of the span are therefore enough, and since each comes sorted, the joined list needs no
  // sorting.
  for (year y = from.year(); y <= through.year(); ++y) {
    for (auto& holiday : holidays_in(y, region)) {
      // Both ends count, so a span from 25 December 2025 through 25 December 2026 holds Christmas
      // Day twice.
      if (sys_days(holiday.date) >= sys_days(from) && sys_days(holiday.date) <= sys_days(through)) {
        holidays.push_back(std::move(holiday));
      }
    }
  }
  return holidays;
}

}  // namespace zavo::areas::business
