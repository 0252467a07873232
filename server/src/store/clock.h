#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::store {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint now();
// "2026-12-15T04:06:00Z": sorts as text and parses in every browser.
std::string iso_utc(TimePoint at);
std::optional<TimePoint> parse_iso_utc(std::string_view text);
// "2026-12-15", the UTC day that usage limits count against.
std::string utc_day(TimePoint at);

}  // namespace zavo::store
