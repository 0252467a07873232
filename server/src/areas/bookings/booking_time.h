#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "store/clock.h"

namespace zavo::areas::bookings {

// What is wrong with a time the console sent.
enum class TimeProblem {
  form,         // not "YYYY-MM-DDTHH:MM[:SS]" followed by "Z" or "+HH:MM"/"-HH:MM"
  date,         // no such calendar day
  time_of_day,  // hours past 23, minutes or seconds past 59
  offset,       // further than 14 hours from UTC
};

// The moment a time with its offset from UTC names: "2026-12-16T09:30:00+13:00", also without
// the seconds and with "Z" for UTC.
std::variant<store::TimePoint, TimeProblem> parse_offset_time(std::string_view text);
// The plain sentence that tells the person what to fix.
std::string_view time_problem_sentence(TimeProblem problem);

// The moment as New Zealand's clocks show it, with their offset: "2026-12-16T09:30:00+13:00".
std::string nz_offset_time(store::TimePoint at);
// The same for sentences: "Tue 16 Dec, 9:30 am".
std::string nz_time_words(store::TimePoint at);

// A booking's length from the request's value: missing (null) or 0 is an hour; otherwise a whole
// number of minutes from 15 to 720 in steps of 15. Nothing when it is none of those.
std::optional<int> booking_minutes(const nlohmann::json& value);

}  // namespace zavo::areas::bookings
