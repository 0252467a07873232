/*
 * Checks tax numbers in two places: first the reader alone, then the business settings that use it
 * over HTTP. The reader turns text into either the number written in groups of three or the kind
 * of problem it found. The settings test shows when that reader is applied, which is only for a
 * registered business, and how each problem becomes a message for the user.
 */
#include "areas/business/ird_number.h"

#include <gtest/gtest.h>

#include "support/demo_fixture.h"

namespace zavo::areas::business {
namespace {

TEST(IrdNumber, PassesOnlyNumbersWithTheRightCheckDigit) {
  const struct {
    const char* text;
    const char* written;  // nullptr: refused
    // Rows that leave this out expect failed_check, so only the wrong_length rows name a problem.
    // An accepted row never reads it.
    IrdNumberProblem problem = IrdNumberProblem::failed_check;
  } cases[] = {
      {"49091850", "049-091-850"},     // 8 digits, check digit 0
      {"35901981", "035-901-981"},     // the first weighting gives 10, the second 1
      {"49098576", "049-098-576"},     // the first weighting gives 10, the second 6
      {"136410132", "136-410-132"},    // 9 digits, the second weighting
      {"136-410-132", "136-410-132"},  // dashes
      {" 49 091 850 ", "049-091-850"},
      {"136410133", nullptr},  // one off in the check digit
      {"49091851", nullptr},
      {"35901980", nullptr},
      {"9999999", nullptr, IrdNumberProblem::wrong_length},  // 7 digits
      {"9125568", nullptr, IrdNumberProblem::wrong_length},
      {"1364101320", nullptr, IrdNumberProblem::wrong_length},
      {"", nullptr, IrdNumberProblem::wrong_length},
      {"136.410.132", nullptr, IrdNumberProblem::wrong_length},
      {"136410l32", nullptr, IrdNumberProblem::wrong_length},
      {"09999999", nullptr},   // below 10-000-000
      {"150000001", nullptr},  // above 150-000-000
      {"999999999", nullptr},
      {"10000009", "010-000-009"},  // the lowest there is
      {"10000001", nullptr},
      {"10000050", nullptr},  // both weightings give 10: never a number, whatever its last digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = read_ird_number(c.text);
    if (c.written != nullptr) {
      // The type is asserted first because std::get throws when the variant holds the other one.
      ASSERT_TRUE(std::holds_alternative<std::string>(read));
      EXPECT_EQ(std::get<std::string>(read), c.written);
    } else {
      ASSERT_TRUE(std::holds_alternative<IrdNumberProblem>(read));
      EXPECT_EQ(std::get<IrdNumberProblem>(read), c.problem);
    }
  }
}

class GstNumberSaved : public testing::DemoServerTest {};

TEST_F(GstNumberSaved, ARegisteredBusinessKeepsOnlyAValidNumberWrittenInGroups) {
  const std::string mere = admin();
  const struct {
    nlohmann::json changes;
    int status;
    const char* stored_or_message;
  } cases[] = {
      {{{"gst_registered", true}, {"gst_number", "35901981"}}, 200, "035-901-981"},
      {{{"gst_number", "136 410 132"}}, 200, "136-410-132"},
      {{{"gst_number", "136-410-133"}},
       400,
       "That GST number isn't valid. Check it against your IRD letters."},
      {{{"gst_number", "150-000-001"}},
       400,
       "That GST number isn't valid. Check it against your IRD letters."},
      {{{"gst_number", "9125568"}}, 400, "A GST number has 8 or 9 digits, like 123-456-789."},
      // Registering with the number kept from before checks it too.
      {{{"gst_registered", false}, {"gst_number", "136410133"}}, 200, "136410133"},
      {{{"gst_registered", true}},
       400,
       "That GST number isn't valid. Check it against your IRD letters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    // Read afresh for each row, since the accepted rows before it have changed the business.
    const auto before = server().get("/v1/business", mere).body;
    const auto reply = server().send("PUT", "/v1/business", c.changes.dump(), mere);
    ASSERT_EQ(reply.status, c.status) << reply.body.dump();
    if (c.status == 200) {
      EXPECT_EQ(reply.body["gst_number"], c.stored_or_message);
      // The number is read back as well, so the reply cannot show the grouped form while another
      // form is stored.
      EXPECT_EQ(server().get("/v1/business", mere).body["gst_number"], c.stored_or_message);
    } else {
      EXPECT_EQ(reply.body["message"], c.stored_or_message);
      // The whole business must be unchanged, so in the last row the flag stays off too.
      EXPECT_EQ(server().get("/v1/business", mere).body, before);
    }
  }
}

}  // namespace
}  // namespace zavo::areas::business
