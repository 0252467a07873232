/*
 * Checks the rules for changing a business's details at two levels. A table of changes goes
 * straight into `apply_business_changes`, which returns a record and, when it refuses, a problem
 * sentence; a refusal must return the stored record as it was. A second table goes through a demo
 * server as PUT requests, and the newest admin event is read back after each one. There the cases
 * build on each other, since every save changes what the next one is compared with.
 */
#include "areas/business/business_details.h"

#include <gtest/gtest.h>

#include "support/demo_fixture.h"

namespace zavo::areas::business {
namespace {

TEST(BusinessDetails, AppliesGoodChangesAndRefusesBadOnesWithoutChangingAnything) {
  const nlohmann::json stored = default_business_details("Plumber", "Wellington");
  struct Case {
    nlohmann::json changes;
    const char* problem;  // nullptr: accepted
  };
  // The accepted hours touch the limits: 00:00 to 23:59 is the widest day and 09:00 to 09:01 the
  // shortest, while 09:00 to 09:00 is refused. Times need two-digit hours, so 7:30 fails where
  // 07:30 passes. Day keys are case-sensitive: "Mon" is unknown although "mon" is a day.
  const Case cases[] = {
      {{{"trade", "Electrician"}, {"hours", {{"wed", nullptr}}}}, nullptr},
      {{{"gst_registered", true}, {"gst_number", "136-410-132"}}, nullptr},
      {{{"hours", {{"mon", {"00:00", "23:59"}}, {"sun", {"09:00", "09:01"}}}}}, nullptr},
      {{{"hours", nlohmann::json::object()}}, nullptr},
      {{{"trade", "Astronaut"}}, "Choose your trade from the list."},
      {{{"hours", {{"mon", {"17:00", "07:30"}}}}}, "Monday must close after it opens."},
      {{{"hours", {{"fri", {"09:00", "09:00"}}}}}, "Friday must close after it opens."},
      {{{"hours", {{"mon", {"7:30", "17:00"}}}}},
       "Monday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"tue", {"07:30", "24:00"}}}}},
       "Tuesday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"wed", {"07:60", "17:00"}}}}},
       "Wednesday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"thu", {"07:30", "12:00", "17:00"}}}}},
       "Thursday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"sat", "closed"}}}},
       "Saturday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"sun", {"07:30", 17}}}}},
       "Sunday needs an opening and a closing time from 00:00 to 23:59, like 07:30 and 17:00."},
      {{{"hours", {{"someday", nullptr}}}}, "Opening hours have an unknown day: someday."},
      {{{"hours", {{"Mon", nullptr}}}}, "Opening hours have an unknown day: Mon."},
      {{{"hours", nullptr}}, "Opening hours must list each day."},
      {{{"hours", {"07:30", "17:00"}}}, "Opening hours must list each day."},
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
        // Hours are merged by day, so the record holds days that the change never named, and a
        // direct comparison would fail.
        if (key != "hours") {
          EXPECT_EQ(update.record[key], value) << key;
        }
      }
    } else {
      // `value_or("")` makes a change that was wrongly accepted fail as a text mismatch that
      // prints the change.
      EXPECT_EQ(update.problem.value_or(""), c.problem) << c.changes.dump();
      EXPECT_EQ(update.record, stored);
    }
  }
  // Naming one day must leave the others alone: Wednesday becomes null, which means closed, and
  // Tuesday keeps its default hours.
  const auto closed_wednesday =
      apply_business_changes(stored, {{"hours", {{"wed", nullptr}}}}).record;
  EXPECT_TRUE(closed_wednesday["hours"]["wed"].is_null());
  EXPECT_EQ(closed_wednesday["hours"]["tue"], nlohmann::json::array({"07:30", "17:00"}));
}

class BusinessDetailsSaved : public testing::DemoServerTest {};

TEST_F(BusinessDetailsSaved, TheActivityLogSaysWhatChangedButNeverTheGstNumber) {
  const std::string mere = admin();
  // Order matters here. The third case repeats the trade from the second and the GST number from
  // the first, written as 049-091-850 instead of 49 091 850. Spacing and the leading zero don't
  // count, so nothing has changed.
  const struct {
    nlohmann::json changes;
    const char* sentence;
  } cases[] = {
      {{{"hours", {{"sat", {"08:00", "12:00"}}}}, {"gst_number", "49 091 850"}},
       "Mere Tawhiri saved the business details: hours, GST."},
      {{{"trade", "Electrician"},
        {"area", "Porirua"},
        {"holiday_region", "auckland"},
        {"closed_on_holidays", false}},
       "Mere Tawhiri saved the business details: trade, area, anniversary day, holiday closing."},
      {{{"trade", "Electrician"}, {"gst_number", "049-091-850"}},
       "Mere Tawhiri saved the business details without changes."},
      {{{"gst_registered", false}}, "Mere Tawhiri saved the business details: GST."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    ASSERT_EQ(server().send("PUT", "/v1/business", c.changes.dump(), mere).status, 200);
    const auto events = server().get("/v1/audit-events?category=admin", mere).body["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["action"], "admin.business.saved");
    EXPECT_EQ(events[0]["sentence"], c.sentence);
    const std::string logged = events[0]["sentence"].dump() + events[0]["metadata"].dump();
    // Searching for groups of three digits finds a number however it is spaced. Only the sentence
    // and metadata are searched, because other fields could hold such digits by chance.
    for (const char* number : {"049", "091", "850", "136", "410", "132"}) {
      EXPECT_EQ(logged.find(number), std::string::npos) << number;
    }
  }
}

}  // namespace
}  // namespace zavo::areas::business
