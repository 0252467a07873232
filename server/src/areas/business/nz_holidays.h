#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::areas::business {

struct Holiday {
  std::chrono::year_month_day date;
  std::string name;
};

struct HolidayRegion {
  std::string_view key;
  std::string_view name;
  std::string_view covers;
};

const std::vector<HolidayRegion>& holiday_regions();
bool is_holiday_region(std::string_view key);

// Easter Sunday in the Gregorian calendar (the anonymous Gregorian algorithm of Meeus, Jones and
// Butcher).
std::chrono::year_month_day easter_sunday(std::chrono::year year);

// New Zealand's public holidays of the year on the days they are observed (a holiday moved off
// a weekend is named "... (observed)"), with the region's anniversary day when a region is given,
// in date order.
std::vector<Holiday> holidays_in(std::chrono::year year, std::string_view region);

// The same from `from` through `through`, both included.
std::vector<Holiday> holidays_between(std::chrono::year_month_day from,
                                      std::chrono::year_month_day through, std::string_view region);

}  // namespace zavo::areas::business
