#include "areas/business/business_details.h"

#include <gtest/gtest.h>

#include "areas/business/nz_holidays.h"

namespace zavo::areas::business {
namespace {

using namespace std::chrono;

TEST(BusinessDetails, AppliesGoodChangesAndRefusesBadOnesWithoutChangingAnything) {
  const nlohmann::json stored = default_business_details("Plumber", "Wellington");
  struct Case {
    nlohmann::json changes;
    const char* problem;  // nullptr: accepted
  };
  const Case cases[] = {
      {{{"trade", "Electrician"}, {"hours", {{"wed", nullptr}}}}, nullptr},
      {{{"gst_registered", true}, {"gst_number", "123-456-789"}}, nullptr},
      {{{"trade", "Astronaut"}}, "Choose your trade from the list."},
      {{{"hours", {{"mon", {"17:00", "07:30"}}}}}, "Each day must close after it opens."},
      {{{"hours", {{"mon", {"7:30", "17:00"}}}}},
       "Opening hours need an opening and a closing time, like 07:30 and 17:00."},
      {{{"hours", {{"someday", nullptr}}}}, "Opening hours have an unknown day: someday."},
      {{{"holiday_region", "atlantis"}}, "Choose your anniversary day from the list."},
      {{{"gst_registered", true}, {"gst_number", "12-34"}},
       "A GST number has 8 or 9 digits, like 123-456-789."},
      {{{"gst_registered", "yes"}}, "The field gst_registered must be true or false."},
  };
  for (const auto& c : cases) {
    const auto update = apply_business_changes(stored, c.changes);
    if (c.problem == nullptr) {
      EXPECT_FALSE(update.problem) << c.changes.dump() << ": " << update.problem.value_or("");
      EXPECT_EQ(update.record["saved"], true);
      for (const auto& [key, value] : c.changes.items()) {
        if (key != "hours") {
          EXPECT_EQ(update.record[key], value) << key;
        }
      }
    } else {
      EXPECT_EQ(update.problem.value_or(""), c.problem) << c.changes.dump();
      EXPECT_EQ(update.record, stored);
    }
  }
  const auto closed_wednesday =
      apply_business_changes(stored, {{"hours", {{"wed", nullptr}}}}).record;
  EXPECT_TRUE(closed_wednesday["hours"]["wed"].is_null());
  EXPECT_EQ(closed_wednesday["hours"]["tue"], nlohmann::json::array({"07:30", "17:00"}));
}

TEST(NzHolidays, MondayisesAnniversaryDaysAndKeepsDateOrder) {
  // Wellington's anniversary (22 January) is observed on the nearest Monday.
  const auto wellington = holidays_from(2027y / January / 20d, "wellington", 3);
  ASSERT_EQ(wellington.size(), 3u);
  EXPECT_EQ(wellington[0].date, 2027y / January / 25d);
  EXPECT_EQ(wellington[0].name, "Wellington Anniversary Day");
  EXPECT_EQ(wellington[1].name, "Waitangi Day (observed)");

  // Canterbury's show day: the second Friday after the first Tuesday of November.
  const auto canterbury = holidays_from(2026y / November / 1d, "canterbury", 1);
  ASSERT_EQ(canterbury.size(), 1u);
  EXPECT_EQ(canterbury[0].date, 2026y / November / 13d);

  const auto national = holidays_from(2026y / December / 15d, "", 14);
  EXPECT_EQ(national.size(), 14u);
  EXPECT_TRUE(std::is_sorted(national.begin(), national.end(), [](const auto& a, const auto& b) {
    return sys_days(a.date) < sys_days(b.date);
  }));
}

}  // namespace
}  // namespace zavo::areas::business
