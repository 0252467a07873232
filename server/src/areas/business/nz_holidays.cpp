#include "areas/business/nz_holidays.h"

#include <algorithm>

namespace zavo::areas::business {
namespace {

using namespace std::chrono;

// The national holidays as observed, for the years this demo server covers. Easter and Matariki
// move by year, so they are listed rather than computed.
struct FixedHoliday {
  int y;
  unsigned m, d;
  std::string_view name;
};
constexpr FixedHoliday kNational[] = {
    {2026, 1, 1, "New Year's Day"},
    {2026, 1, 2, "Day after New Year's Day"},
    {2026, 2, 6, "Waitangi Day"},
    {2026, 4, 3, "Good Friday"},
    {2026, 4, 6, "Easter Monday"},
    {2026, 4, 27, "ANZAC Day (observed)"},
    {2026, 6, 1, "King's Birthday"},
    {2026, 7, 10, "Matariki"},
    {2026, 10, 26, "Labour Day"},
    {2026, 12, 25, "Christmas Day"},
    {2026, 12, 28, "Boxing Day (observed)"},
    {2027, 1, 1, "New Year's Day"},
    {2027, 1, 4, "Day after New Year's Day (observed)"},
    {2027, 2, 8, "Waitangi Day (observed)"},
    {2027, 3, 26, "Good Friday"},
    {2027, 3, 29, "Easter Monday"},
    {2027, 4, 26, "ANZAC Day (observed)"},
    {2027, 6, 7, "King's Birthday"},
    {2027, 6, 25, "Matariki"},
    {2027, 10, 25, "Labour Day"},
    {2027, 12, 27, "Christmas Day (observed)"},
    {2027, 12, 28, "Boxing Day (observed)"},
    {2028, 1, 3, "New Year's Day (observed)"},
    {2028, 1, 4, "Day after New Year's Day (observed)"},
    {2028, 2, 7, "Waitangi Day (observed)"},
    {2028, 4, 14, "Good Friday"},
    {2028, 4, 17, "Easter Monday"},
    {2028, 4, 25, "ANZAC Day"},
    {2028, 6, 5, "King's Birthday"},
    {2028, 7, 14, "Matariki"},
    {2028, 10, 23, "Labour Day"},
    {2028, 12, 25, "Christmas Day"},
    {2028, 12, 26, "Boxing Day"},
};

const std::vector<HolidayRegion> kRegions = {
    {"auckland", "Auckland Anniversary Day", "Auckland, Northland, Waikato, Bay of Plenty"},
    {"wellington", "Wellington Anniversary Day", "Wellington, Manawatū-Whanganui, Wairarapa"},
    {"nelson", "Nelson Anniversary Day", "Nelson, Tasman"},
    {"canterbury", "Canterbury Anniversary Day", "Christchurch and North Canterbury"},
    {"otago", "Otago Anniversary Day", "Otago"},
    {"westland", "Westland Anniversary Day", "West Coast"},
};

// The Monday nearest the date (Tuesday to Thursday go back, Friday to Sunday go forward).
year_month_day nearest_monday(year_month_day date) {
  const sys_days day(date);
  const unsigned weekday_index = weekday(day).iso_encoding();  // Monday 1 .. Sunday 7
  const int shift = weekday_index <= 4 ? 1 - static_cast<int>(weekday_index)
                                       : 8 - static_cast<int>(weekday_index);
  return year_month_day(day + days(shift));
}

year_month_day anniversary(std::string_view region, int y) {
  if (region == "canterbury") {
    // Show day: the second Friday after the first Tuesday of November.
    const sys_days first_tuesday(year(y) / November / Tuesday[1]);
    return year_month_day(first_tuesday + days(10));
  }
  const unsigned m = region == "auckland"     ? 1
                     : region == "wellington" ? 1
                     : region == "nelson"     ? 2
                     : region == "otago"      ? 3
                                              : 12;
  const unsigned d = region == "auckland"     ? 29
                     : region == "wellington" ? 22
                     : region == "nelson"     ? 1
                     : region == "otago"      ? 23
                                              : 1;
  return nearest_monday(year(y) / month(m) / day(d));
}

}  // namespace

const std::vector<HolidayRegion>& holiday_regions() {
  return kRegions;
}

bool is_holiday_region(std::string_view key) {
  return std::any_of(kRegions.begin(), kRegions.end(),
                     [&](const HolidayRegion& r) { return r.key == key; });
}

std::vector<Holiday> holidays_from(year_month_day from, std::string_view region,
                                   std::size_t limit) {
  std::vector<Holiday> holidays;
  for (const auto& h : kNational) {
    const year_month_day date = year(h.y) / month(h.m) / day(h.d);
    if (sys_days(date) >= sys_days(from)) {
      holidays.push_back({date, std::string(h.name)});
    }
  }
  const auto found = std::find_if(kRegions.begin(), kRegions.end(),
                                  [&](const HolidayRegion& r) { return r.key == region; });
  if (found != kRegions.end()) {
    for (int y = 2026; y <= 2028; ++y) {
      const year_month_day date = anniversary(region, y);
      if (sys_days(date) >= sys_days(from)) {
        holidays.push_back({date, std::string(found->name)});
      }
    }
  }
  std::sort(holidays.begin(), holidays.end(),
            [](const Holiday& a, const Holiday& b) { return sys_days(a.date) < sys_days(b.date); });
  if (holidays.size() > limit) {
    holidays.resize(limit);
  }
  return holidays;
}

}  // namespace zavo::areas::business
