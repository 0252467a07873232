#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavo::areas::practice {

// Days are numbered from Monday (0) to Sunday (6); times are minutes after midnight, New Zealand
// time.
struct DayHours {
  int opens = 0;
  int closes = 0;
};

// A week's opening hours; nothing on a day the business is closed.
struct OpeningHours {
  std::array<std::optional<DayHours>, 7> days;
};

// From the business details' hours ({"mon": ["07:30", "17:00"], ..., "sun": null}). A day that is
// missing or not in that form counts as closed, so nothing is offered that nobody set.
OpeningHours opening_hours_from(const nlohmann::json& hours);

// The hours a text states, as an owner writes them in the facts ("Monday to Friday 7:30 am to
// 5 pm, Saturday 8 am to 12 pm."), read sentence by sentence. A day given no times counts as
// closed; a day given two ranges ("8 am to 12 pm and 1 pm to 5 pm") is open from the first to the
// last, as a week here holds one range a day.
OpeningHours opening_hours_in(std::string_view text);

// What a text tells a caller about one day: open at those times, or closed.
struct DaySaid {
  int day = 0;
  std::optional<DayHours> open;
};
// Each day a text says something about, in the order said: a sentence with "closed" and no times
// closes the days it names ("We're closed on Saturday", "closed at weekends"); any other gives the
// days it names with times ("On Friday we're open 7:30 am to 5 pm"). A day named without times
// says nothing.
std::vector<DaySaid> hours_said(std::string_view text);

// "Monday".
std::string_view day_name(int day);
// The day a whole word names ("sunday"), or nothing.
std::optional<int> day_named(std::string_view word);

// "7:30 am", "5 pm", "12 pm" for noon.
std::string time_in_words(int minutes);
// "7:30 am to 5 pm".
std::string day_hours_in_words(DayHours hours);
// "Monday to Friday 7:30 am to 5 pm, Saturday 8 am to 12 pm"; empty when closed every day.
std::string hours_in_words(const OpeningHours& hours);

// The first day after `today` that the business opens, up to a week on; nothing when it never
// opens.
std::optional<int> next_open_day(const OpeningHours& hours, int today);
// Whether the business is open at that time of that day: from opening up to, not at, closing.
bool open_at(const OpeningHours& hours, int day, int minutes);

}  // namespace zavo::areas::practice
