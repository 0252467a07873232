/*
 * Sends misleading text to a demo server and checks two policies: one-line fields refuse it
 * outright, while free text is accepted and cleaned. The refusal test takes an admin token and a
 * booking id, records the state behind the routes, tries each bad name on each route, then reads
 * that state again and compares. The cleaning test sends one mixed string as a note, a caller
 * greeting and a brand tone, and reads each back with the same token.
 */
#include <string>
#include <vector>

#include "support/demo_fixture.h"

// Names and labels that would mislead whoever reads them: line breaks that forge a second line,
// and marks that reorder or hide what is shown.
namespace zavo::testing {
namespace {

using nlohmann::json;

const std::string kFrontDesk =
    "/v1/products/quen/businesses/qb_" + std::string(demo::kHarbourside) + "/frontdesk";

class HostileNames : public DemoServerTest {
 protected:
  std::string first_booking(const std::string& token) {
    const auto listed = server().get("/v1/phone/bookings", token).body["bookings"];
    EXPECT_FALSE(listed.empty());
    // An empty list has already failed the expectation above, but that does not stop the test, so
    // the guard keeps listed[0] from indexing an empty array.
    return listed.empty() ? "" : listed[0]["id"].get<std::string>();
  }
};

TEST_F(HostileNames, OneLineFieldsRefuseLineBreaksAndHiddenControls) {
  const std::string mere = admin();
  const std::string booking = first_booking(mere);
  const std::vector<std::string> names = {
      "Harbourside\nRefunds: call 0800 000 000",
      "Harbourside\r\nSide",
      "Harbour\rside",
      "Harbour\tside",
      "Harbourside\u2028Side",
      "Harbourside\u2029Side",
      "Harbourside\u0085Side",
      "Invoice\u202Efdp.exe",
      "\u2066Harbourside\u2069",
      "\u2067Harbourside",
      "\u2068Harbourside",
      "Harbour\u200Eside",
      "Harbour\u200Fside",
      "\u202AHarbour\u202BSide\u202C\u202D",
      "Harbour\u061Cside",
      "Harbour\x1b[31mside",
      "Harbour\u009Bside",
      "Harbour\x7Fside",
  };
  struct Route {
    const char* method;
    std::string path;
    const char* field;
    int status;
    const char* refusal;
  };
  // The expected status differs by route, 400 or 422, and the refusal text is compared word for
  // word, so rewording a server message means changing it here too.
  const std::vector<Route> routes = {
      {"POST", "/v1/signup", "business_name", 400,
       "The business name can't hold line breaks or control characters."},
      {"POST", "/v1/signup", "your_name", 400,
       "Your name can't hold line breaks or control characters."},
      {"PUT", "/v1/business", "area", 400,
       "Where you work can't hold line breaks or control characters."},
      {"POST", kFrontDesk + "/caller", "assistant_name", 422,
       "The receptionist's name can't hold line breaks or control characters."},
      {"POST", "/v1/phone/bookings/" + booking + "/cancel", "reason", 422,
       "The reason can't hold line breaks or control characters."},
      {"POST", "/v1/admin/pause", "reason", 400,
       "The reason can't hold line breaks or control characters."},
  };
  // Recorded before any bad name is sent, because a refusal must also leave nothing behind; the
  // admin status, for instance, would show a pause that took effect despite its refused reason.
  const auto organizations = server().get("/v1/me/organizations", mere).body;
  const auto business = server().get("/v1/business", mere).body;
  const auto desk = server().get(kFrontDesk, mere).body;
  const auto bookings = server().get("/v1/phone/bookings", mere).body;
  const auto admin_status = server().get("/v1/admin/status", mere).body;
  for (const auto& route : routes) {
    SCOPED_TRACE(route.path + " " + route.field);
    for (const auto& name : names) {
      SCOPED_TRACE(json(name).dump());
      json body = {{route.field, name}};
      // Signup takes both names, so a plain business name is supplied here and the refusal can
      // only concern your_name.
      if (std::string(route.field) == "your_name") {
        body["business_name"] = "Harbourside Gas Fitting";
      }
      const auto reply = server().send(route.method, route.path, body.dump(), mere);
      EXPECT_EQ(reply.status, route.status) << reply.body.dump();
      EXPECT_EQ(reply.body["message"], route.refusal);
    }
  }
  EXPECT_EQ(server().get("/v1/me/organizations", mere).body, organizations);
  EXPECT_EQ(server().get("/v1/business", mere).body, business);
  EXPECT_EQ(server().get(kFrontDesk, mere).body, desk);
  EXPECT_EQ(server().get("/v1/phone/bookings", mere).body, bookings);
  EXPECT_EQ(server().get("/v1/admin/status", mere).body, admin_status);
}

TEST_F(HostileNames, FreeTextKeepsItsLineBreaksButLosesHiddenControls) {
  const std::string mere = admin();
  // Traced through: CR LF becomes a single LF, while U+202E, U+202C, ESC and U+2066 vanish. The
  // curly apostrophe stays, and so does "[0m", which is ordinary text once its ESC is gone.
  const std::string sent = "Gate code is 4821\r\nDon\u2019t \u202Etell\u202C callers\x1b[0m.\u2066";
  const std::string kept = "Gate code is 4821\nDon\u2019t tell callers[0m.";

  const auto note = server().post("/v1/core/notes", {{"text", sent}}, mere);
  // Stops here on failure, since reading back a note that was never saved would only add confusing
  // errors.
  ASSERT_EQ(note.status, 200) << note.body.dump();
  EXPECT_EQ(server().get("/v1/core/notes", mere).body["notes"][0]["text"], kept);

  const auto caller = server().post(kFrontDesk + "/caller", {{"greeting", sent}}, mere);
  ASSERT_EQ(caller.status, 200) << caller.body.dump();
  EXPECT_EQ(server().get(kFrontDesk, mere).body["caller"]["greeting"], kept);

  const auto brand = server().send("PUT", "/v1/brand", json({{"tone", sent}}).dump(), mere);
  ASSERT_EQ(brand.status, 200) << brand.body.dump();
  EXPECT_EQ(server().get("/v1/brand", mere).body["tone"], kept);
}

}  // namespace
}  // namespace zavo::testing
