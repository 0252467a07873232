#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zavo::website {

// The opening hours one line states, each in short words: "Mon to Fri 7am to 5pm",
// "Sat 8am to 12pm", "Sun closed", "24/7 emergency callouts".
struct LineHours {
  std::vector<std::string> phrases;
  bool days_only = false;   // "Monday – Friday" alone; its times may be on the next line
  bool times_only = false;  // "7:00am – 5:00pm" or "Closed" alone
};

LineHours read_hours(std::string_view line);

}  // namespace zavo::website
