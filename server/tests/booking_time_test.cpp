// Reading the times the console sends for bookings, and saying them again in New Zealand time.
#include "areas/bookings/booking_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace zavo::testing {
namespace {

using areas::bookings::booking_minutes;
using areas::bookings::nz_offset_time;
using areas::bookings::nz_time_words;
using areas::bookings::parse_offset_time;
using areas::bookings::TimeProblem;
using nlohmann::json;

store::TimePoint at(const char* utc) {
  return *store::parse_iso_utc(utc);
}

// The instant in UTC ("2026-12-15T20:30:00Z"), or the problem's number as text.
std::string reading(const char* text) {
  const auto parsed = parse_offset_time(text);
  if (const auto* problem = std::get_if<TimeProblem>(&parsed)) {
    return "problem " + std::to_string(static_cast<int>(*problem));
  }
  return store::iso_utc(std::get<store::TimePoint>(parsed));
}

std::string problem(TimeProblem kind) {
  return "problem " + std::to_string(static_cast<int>(kind));
}

TEST(BookingTime, ReadsTheMomentWhateverTheOffset) {
  const struct {
    const char* text;
    const char* utc;
  } cases[] = {
      {"2026-12-16T09:30:00+13:00", "2026-12-15T20:30:00Z"},
      {"2026-12-16T09:30+13:00", "2026-12-15T20:30:00Z"},
      {"2026-12-15T12:30:00-08:00", "2026-12-15T20:30:00Z"},
      {"2026-12-15T20:30:00Z", "2026-12-15T20:30:00Z"},
      {"2026-12-15T20:30Z", "2026-12-15T20:30:00Z"},
      {"2026-12-15T20:30:00+00:00", "2026-12-15T20:30:00Z"},
      {"2026-12-15T20:30:00-00:00", "2026-12-15T20:30:00Z"},
      {"2026-12-15T20:00:00+05:30", "2026-12-15T14:30:00Z"},
      {"2026-12-16T10:30:00+14:00", "2026-12-15T20:30:00Z"},
      {"2026-12-15T06:30:00-14:00", "2026-12-15T20:30:00Z"},
      // The offset carries the moment over a year's end.
      {"2026-12-31T23:30:00-02:00", "2027-01-01T01:30:00Z"},
      {"2027-01-01T00:15:00+13:00", "2026-12-31T11:15:00Z"},
      {"2026-06-30T23:59:59+12:00", "2026-06-30T11:59:59Z"},
      {"2026-06-30T00:00:00+12:00", "2026-06-29T12:00:00Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reading(c.text), c.utc) << c.text;
  }
}

TEST(BookingTime, RefusesWhatIsNotARealDateTimeOrOffset) {
  const struct {
    const char* text;
    TimeProblem problem;
  } cases[] = {
      // Leap days: every fourth year, but not a century unless it divides by 400.
      {"2026-02-29T09:00:00+13:00", TimeProblem::date},
      {"2100-02-29T09:00:00+13:00", TimeProblem::date},
      {"2026-04-31T09:00:00+12:00", TimeProblem::date},
      {"2026-13-01T09:00:00+12:00", TimeProblem::date},
      {"2026-00-10T09:00:00+12:00", TimeProblem::date},
      {"2026-06-00T09:00:00+12:00", TimeProblem::date},
      {"2026-06-01T24:00:00+12:00", TimeProblem::time_of_day},
      {"2026-06-01T24:00+12:00", TimeProblem::time_of_day},
      {"2026-06-01T09:60:00+12:00", TimeProblem::time_of_day},
      {"2026-06-01T09:30:60+12:00", TimeProblem::time_of_day},
      {"2026-06-01T09:30:00+14:01", TimeProblem::offset},
      {"2026-06-01T09:30:00-14:30", TimeProblem::offset},
      {"2026-06-01T09:30:00+15:00", TimeProblem::offset},
      {"2026-06-01T09:30:00+12:60", TimeProblem::offset},
      {"", TimeProblem::form},
      {"next Tuesday", TimeProblem::form},
      {"2026-06-01", TimeProblem::form},
      {"2026-06-01T09:30:00", TimeProblem::form},
      {"2026-06-01T09:30", TimeProblem::form},
      {"2026-06-01 09:30:00+12:00", TimeProblem::form},
      {"2026-06-01t09:30:00+12:00", TimeProblem::form},
      {"2026-06-01T9:30:00+12:00", TimeProblem::form},
      {"2026-6-01T09:30:00+12:00", TimeProblem::form},
      {"26-06-01T09:30:00+12:00", TimeProblem::form},
      {"2026-06-01T09:30:00+1200", TimeProblem::form},
      {"2026-06-01T09:30:00+12", TimeProblem::form},
      {"2026-06-01T09:30:00z", TimeProblem::form},
      {"2026-06-01T09:30:00.000Z", TimeProblem::form},
      {"2026-06-01T09:30:00ZZ", TimeProblem::form},
      {"2026-06-01T09:30:00+12:00 ", TimeProblem::form},
      {" 2026-06-01T09:30:00+12:00", TimeProblem::form},
      {"2026-06-01T09:3a:00+12:00", TimeProblem::form},
      {"+026-06-01T09:30:00+12:00", TimeProblem::form},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reading(c.text), problem(c.problem)) << '"' << c.text << '"';
  }
  // The leap days that are real.
  EXPECT_EQ(reading("2028-02-29T10:00:00+13:00"), "2028-02-28T21:00:00Z");
  EXPECT_EQ(reading("2000-02-29T10:00:00+13:00"), "2000-02-28T21:00:00Z");
}

TEST(BookingTime, EveryProblemHasItsOwnSentence) {
  const auto form = areas::bookings::time_problem_sentence(TimeProblem::form);
  EXPECT_NE(form.find("2026-12-16T09:30+13:00"), std::string_view::npos) << form;
  for (const auto kind : {TimeProblem::date, TimeProblem::time_of_day, TimeProblem::offset}) {
    const auto sentence = areas::bookings::time_problem_sentence(kind);
    EXPECT_NE(sentence, form);
    EXPECT_EQ(sentence.back(), '.');
  }
}

// New Zealand's clocks go forward at 2 am on the last Sunday of September and back at 3 am on
// the first Sunday of April (in 2026: 27 September and 5 April, both 14:00 UTC the day before).
TEST(BookingTime, SaysTheMomentAsNewZealandClocksShowIt) {
  const struct {
    const char* utc;
    const char* nz;
    const char* words;
  } cases[] = {
      {"2026-12-15T20:30:00Z", "2026-12-16T09:30:00+13:00", "Wed 16 Dec, 9:30 am"},
      {"2026-07-01T00:00:00Z", "2026-07-01T12:00:00+12:00", "Wed 1 Jul, 12:00 pm"},
      {"2026-07-01T12:05:00Z", "2026-07-02T00:05:00+12:00", "Thu 2 Jul, 12:05 am"},
      {"2026-04-04T13:59:59Z", "2026-04-05T02:59:59+13:00", "Sun 5 Apr, 2:59 am"},
      {"2026-04-04T14:00:00Z", "2026-04-05T02:00:00+12:00", "Sun 5 Apr, 2:00 am"},
      {"2026-09-26T13:59:59Z", "2026-09-27T01:59:59+12:00", "Sun 27 Sep, 1:59 am"},
      {"2026-09-26T14:00:00Z", "2026-09-27T03:00:00+13:00", "Sun 27 Sep, 3:00 am"},
      {"2026-12-31T11:00:00Z", "2027-01-01T00:00:00+13:00", "Fri 1 Jan, 12:00 am"},
      {"2028-02-29T05:45:00Z", "2028-02-29T18:45:00+13:00", "Tue 29 Feb, 6:45 pm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nz_offset_time(at(c.utc)), c.nz) << c.utc;
    EXPECT_EQ(nz_time_words(at(c.utc)), c.words) << c.utc;
    EXPECT_EQ(reading(c.nz), c.utc) << "reads back to the same moment";
  }
}

TEST(BookingTime, ATimeSentFromElsewhereIsKeptInNewZealandTime) {
  const struct {
    const char* sent;
    const char* kept;
  } cases[] = {
      {"2026-12-15T12:30:00-08:00", "2026-12-16T09:30:00+13:00"},
      {"2026-12-15T20:30Z", "2026-12-16T09:30:00+13:00"},
      {"2026-06-10T09:30+12:00", "2026-06-10T09:30:00+12:00"},
      // Sent with winter's offset for a summer day, as a browser might: the same moment, on
      // summer's clock.
      {"2026-12-16T08:30:00+12:00", "2026-12-16T09:30:00+13:00"},
      // 2:30 am on the morning clocks go forward is no time on New Zealand's clocks; with its
      // offset it is still a moment, and that moment reads 3:30 am.
      {"2026-09-27T02:30:00+12:00", "2026-09-27T03:30:00+13:00"},
      // 2:30 am happens twice the morning clocks go back; each offset names one of them.
      {"2026-04-05T02:30:00+13:00", "2026-04-05T02:30:00+13:00"},
      {"2026-04-05T02:30:00+12:00", "2026-04-05T02:30:00+12:00"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_offset_time(c.sent);
    ASSERT_TRUE(std::holds_alternative<store::TimePoint>(parsed)) << c.sent;
    EXPECT_EQ(nz_offset_time(std::get<store::TimePoint>(parsed)), c.kept) << c.sent;
  }
}

TEST(BookingTime, ALengthIsQuarterHoursFromFifteenMinutesToTwelveHours) {
  const struct {
    json given;
    std::optional<int> minutes;
  } cases[] = {
      {json(), 60},
      {0, 60},
      {0.0, 60},
      {15, 15},
      {45, 45},
      {90, 90},
      {720, 720},
      {30.0, 30},
      {705, 705},
      {735, std::nullopt},
      {14, std::nullopt},
      {10, std::nullopt},
      {20, std::nullopt},
      {-15, std::nullopt},
      {-60, std::nullopt},
      {30.5, std::nullopt},
      {1e9, std::nullopt},
      {"60", std::nullopt},
      {true, std::nullopt},
      {json::array({60}), std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(booking_minutes(c.given), c.minutes) << c.given.dump();
  }
}

}  // namespace
}  // namespace zavo::testing
