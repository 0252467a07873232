/*
 * Reads an engagement's two dates from its JSON, decides from them whether a test may be asked
 * for, and words them for people. The other functions rest on engagement_window: it gives a window
 * only when both dates can be read, so neither runnable nor nz_date_range ever meets half of one.
 */
#include "areas/redteam/engagement_dates.h"

#include "calendar/nz_time.h"

namespace zavo::areas::redteam {
namespace {

using std::chrono::year_month_day;

std::string day_and_month(const year_month_day& date) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1 and the array from 0: March is 3, takes kMonths[2] and gives "3 Mar".
  return std::to_string(static_cast<unsigned>(date.day())) + " " +
         kMonths[static_cast<unsigned>(date.month()) - 1];
}

std::string year_of(const year_month_day& date) {
  return std::to_string(static_cast<int>(date.year()));
}

// A draft's dates may still be unset (null).
std::optional<store::TimePoint> time_of(const nlohmann::json& engagement, const char* key) {
  const auto found = engagement.find(key);
  if (found == engagement.end() || !found->is_string()) {
    return std::nullopt;
  }
  return store::parse_iso_utc(found->get_ref<const std::string&>());
}

}  // namespace

std::optional<EngagementWindow> engagement_window(const nlohmann::json& engagement) {
  const auto starts = time_of(engagement, "starts_at");
  const auto ends = time_of(engagement, "ends_at");
  if (!starts || !ends) {
    return std::nullopt;
  }
  return EngagementWindow{*starts, *ends};
}

bool runnable(const nlohmann::json& engagement, store::TimePoint now) {
  const auto window = engagement_window(engagement);
  // `window` has to be tested before it is dereferenced.
  return engagement.value("status", "") == "active" && window && window->starts <= now &&
         now <= window->ends;
}

std::string nz_date_range(const EngagementWindow& window) {
  const year_month_day first(calendar::nz_day(window.starts));
  const year_month_day last(calendar::nz_day(window.ends));
  std::string text = day_and_month(first);
  // These are New Zealand years, not UTC ones: a start at 12:00 UTC on 31 Dec 2026 is already 1
  // Jan 2027 there.
  if (first.year() != last.year()) {
    text += " " + year_of(first);
  }
  return text + " to " + day_and_month(last) + " " + year_of(last);
}

}  // namespace zavo::areas::redteam
