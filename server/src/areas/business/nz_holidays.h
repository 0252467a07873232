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

// New Zealand's public holidays (Mondayised) from `from` on, with the region's anniversary day
// when a region is given, in date order, at most `limit`.
std::vector<Holiday> holidays_from(std::chrono::year_month_day from, std::string_view region,
                                   std::size_t limit);

}  // namespace zavo::areas::business
