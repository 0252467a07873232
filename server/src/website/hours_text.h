#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zavo::website {

// Days from `first_day` to `last_day` (0 is Monday, 6 Sunday) open from `opens` to `closes`,
// minutes after midnight.
struct OpenSpan {
  int first_day = 0;
  int last_day = 0;
  int opens = 0;
  int closes = 0;
};

// The opening hours one line states, each in short words: "Mon to Fri 7am to 5pm",
// "Sat 8am to 12pm", "Sun closed", "24/7 emergency callouts".
struct LineHours {
  std::vector<std::string> phrases;
  // The same hours as numbers, for the weekdays given a time from one to a later one.
  std::vector<OpenSpan> open;
  bool days_only = false;   // "Monday – Friday" alone; its times may be on the next line
  bool times_only = false;  // "7:00am – 5:00pm" or "Closed" alone
};

LineHours read_hours(std::string_view line);

}  // namespace zavo::website
