// Bookings callers made with the receptionist: the business confirms, moves and cancels them, and
// keeps their times on New Zealand's clocks.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// The refusal for confirming a booking that is already cancelled. StatusRules compares it with the
// reply's message word for word, so a change to the server's wording has to be made here too.
const std::string kConfirmed = "A cancelled booking can't be confirmed.";
const std::string kNotFound = "That booking couldn't be found.";

// Helpers that work through the server's own routes, so a test sees what a client would see. Each
// call fetches the list or the log afresh; a json value a test holds on to is a copy from that
// moment and doesn't follow later changes.
class Bookings : public DemoServerTest {
 protected:
  json bookings(const std::string& token) {
    const auto reply = server().get("/v1/phone/bookings", token);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function without a
    // value and so can't be used in one that returns json.
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body["bookings"];
  }
  // The first of the business's bookings with this status.
  json first(const std::string& token, const std::string& status) {
    // The search follows the server's order, so which booking is first can change after a test
    // confirms or cancels one. A test that must stay with the same booking keeps the json and
    // looks it up again with by_id.
    for (const auto& booking : bookings(token)) {
      if (booking["status"] == status) {
        return booking;
      }
    }
    // Marks the test as failed but lets it run on, since a helper that returns a value can't end
    // the test.
    ADD_FAILURE() << "no " << status << " booking";
    return json::object();
  }
  json by_id(const std::string& token, const json& id) {
    for (const auto& booking : bookings(token)) {
      if (booking["id"] == id) {
        return booking;
      }
    }
    // A missing id gives null without a failure of its own. Comparing the result with a real
    // booking then fails in the calling test.
    return json();
  }
  // Of the booking only the id is read, so a copy fetched before earlier changes still reaches the
  // right one. The body goes as given, which lets tests send malformed fields.
  JsonReply act(const std::string& token, const json& booking, const char* verb, const json& body) {
    return server().post("/v1/phone/bookings/" + booking["id"].get<std::string>() + "/" + verb,
                         body, token);
  }
  // The tests rely on the newest event coming first: after a change they read entry 0. The
  // category filter keeps other kinds of event out of the counts.
  json events(const std::string& token) {
    return server().get("/v1/audit-events?category=booking", token).body["events"];
  }
};

TEST_F(Bookings, EachDemoBusinessHasItsOwnBookingsInEveryState) {
  for (const auto& [reader, business] :
       {std::pair{viewer(), demo::kHarbourside},
        std::pair{token("usr_tom", demo::kRimuPhysio), demo::kRimuPhysio}}) {
    SCOPED_TRACE(std::string(business));
    std::set<std::string> statuses;
    for (const auto& booking : bookings(reader)) {
      statuses.insert(booking["status"].get<std::string>());
      for (const char* text : {"id", "customer_name", "job", "said_time", "created"}) {
        EXPECT_TRUE(booking[text].is_string()) << text << " in " << booking;
      }
      // contains is also true for a key holding null, so a booking may lack a call but must still
      // carry the field.
      EXPECT_TRUE(booking.contains("call_id"));
      const bool confirmed = booking["status"] == "confirmed";
      // The comparison works both ways: a confirmed booking must have a start, and a requested or
      // cancelled one must not have a text value there. The next two checks tie the length to
      // confirmed and the reason to cancelled in the same way.
      EXPECT_EQ(booking["starts_at"].is_string(), confirmed) << booking;
      EXPECT_EQ(booking["duration_minutes"].is_number(), confirmed) << booking;
      EXPECT_EQ(booking["cancel_reason"].is_string(), booking["status"] == "cancelled") << booking;
    }
    // A cancelled booking isn't required of both businesses here; the last line of the test looks
    // for Harbourside's.
    EXPECT_TRUE(statuses.contains("requested"));
    EXPECT_TRUE(statuses.contains("confirmed"));
  }
  EXPECT_EQ(first(viewer(), "cancelled")["cancel_reason"], "Fixed it himself.");
}

// Each row acts on the first booking with `on` status as it stands by then; the rows run in turn
// on the same demo data.
TEST_F(Bookings, StatusRules) {
  const std::string ana = viewer();
  const std::string jordan = operator_();
  const std::string sam = approver();
  // Good in both fields, so a row that replaces one of them through the helper below can be
  // refused for that field alone.
  const json valid = {{"starts_at", "2027-01-12T09:30:00+13:00"}, {"duration_minutes", 90}};
  const auto with = [&](const char* key, const json& value) {
    json body = valid;
    body[key] = value;
    return body;
  };
  const std::string too_long(301, 'x');
  const struct {
    const char* name;
    // A reference, not a copy: the token strings declared above must outlive the table.
    const std::string& token;
    const char* on;
    const char* verb;
    json body;
    int status;
    const char* after;  // the booking's status afterwards
    // Left empty, the wording isn't compared; a refusal must still carry some text as its message.
    std::string message = {};
  } cases[] = {
      {"a viewer can't confirm", ana, "requested", "confirm", valid, 403, "requested"},
      {"a viewer can't cancel", ana, "confirmed", "cancel", {{"reason", ""}}, 403, "confirmed"},
      {"a cancelled booking can't be confirmed", jordan, "cancelled", "confirm", valid, 409,
       "cancelled", kConfirmed},
      {"nor by an approver", sam, "cancelled", "confirm", valid, 409, "cancelled", kConfirmed},
      {"minutes off the quarter hour", jordan, "requested", "confirm", with("duration_minutes", 20),
       422, "requested"},
      {"minutes past twelve hours", jordan, "requested", "confirm", with("duration_minutes", 735),
       422, "requested"},
      {"minutes below fifteen", jordan, "requested", "confirm", with("duration_minutes", 10), 422,
       "requested"},
      {"minutes as text", jordan, "requested", "confirm", with("duration_minutes", "60"), 422,
       "requested"},
      {"no start", jordan, "requested", "confirm", {{"duration_minutes", 60}}, 422, "requested"},
      {"a start that isn't text", jordan, "requested", "confirm", with("starts_at", 1765870200),
       422, "requested"},
      {"no such day", jordan, "requested", "confirm", with("starts_at", "2027-02-29T09:00+13:00"),
       422, "requested", "The start date isn't a real calendar date."},
      {"hour 24", jordan, "requested", "confirm", with("starts_at", "2027-01-12T24:00+13:00"), 422,
       "requested"},
      {"an offset past 14 hours", jordan, "requested", "confirm",
       with("starts_at", "2027-01-12T09:30+14:30"), 422, "requested"},
      {"no offset", jordan, "requested", "confirm", with("starts_at", "2027-01-12T09:30"), 422,
       "requested"},
      {"a reason too long",
       jordan,
       "requested",
       "cancel",
       {{"reason", too_long}},
       422,
       "requested"},
      {"a reason that isn't text",
       jordan,
       "requested",
       "cancel",
       {{"reason", 42}},
       422,
       "requested"},
      {"an operator confirms a request", jordan, "requested", "confirm", valid, 200, "confirmed"},
      {"and moves a confirmed booking", jordan, "confirmed", "confirm",
       with("starts_at", "2027-01-14T13:00+13:00"), 200, "confirmed"},
      {"a cancelled booking cancelled again stays as it was",
       jordan,
       "cancelled",
       "cancel",
       {{"reason", "Changed my mind."}},
       200,
       "cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fetched again for each row because an accepted row changes a status. Once a request has been
    // confirmed, the next row takes whichever confirmed booking is listed first, which need not be
    // the same one. The operator does the looking up whoever's token makes the change.
    const json booking = first(jordan, c.on);
    const auto reply = act(c.token, booking, c.verb, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    if (!c.message.empty()) {
      EXPECT_EQ(reply.body["message"], c.message);
    }
    if (reply.status >= 400) {
      EXPECT_TRUE(reply.body["message"].is_string());
      // Compares the whole booking, so a refusal that had already stored one good field, such as
      // the length beside a bad start, would show up.
      EXPECT_EQ(by_id(jordan, booking["id"]), booking) << "a refused change changes nothing";
    } else {
      EXPECT_EQ(reply.body, by_id(jordan, booking["id"])) << "the reply is the stored booking";
    }
    EXPECT_EQ(by_id(jordan, booking["id"])["status"], c.after);
  }
}

TEST_F(Bookings, ConfirmingMovingAndCancellingEachWriteTheLogOnce) {
  const std::string jordan = operator_();
  const json request = first(jordan, "requested");
  const std::string customer = request["customer_name"];
  // The demo data may already hold booking events, so the counts below are measured from this
  // number.
  const auto logged = events(jordan).size();

  const json at_half_nine = {{"starts_at", "2027-01-12T09:30:00+13:00"}, {"duration_minutes", 0}};
  const auto confirmed = act(jordan, request, "confirm", at_half_nine);
  ASSERT_EQ(confirmed.status, 200) << confirmed.body.dump();
  EXPECT_EQ(confirmed.body["status"], "confirmed");
  EXPECT_EQ(confirmed.body["starts_at"], "2027-01-12T09:30:00+13:00");
  EXPECT_EQ(confirmed.body["duration_minutes"], 60) << "0 means an hour";
  for (const char* kept : {"id", "customer_name", "job", "said_time", "call_id", "created"}) {
    // Confirming sets the start and the length; what came from the call must come through
    // untouched.
    EXPECT_EQ(confirmed.body[kept], request[kept]) << kept;
  }
  auto log = events(jordan);
  // ASSERT, because the lines after it read entry 0 and mean nothing if no event was added.
  ASSERT_EQ(log.size(), logged + 1);
  EXPECT_EQ(log[0]["action"], "booking.confirmed");
  EXPECT_EQ(log[0]["sentence"],
            "Jordan Lee confirmed the booking for " + customer + " for Tue 12 Jan, 9:30 am.");
  EXPECT_EQ(log[0]["metadata"]["booking_id"], request["id"]);

  // The same time again changes nothing, so nothing is written.
  EXPECT_EQ(act(jordan, request, "confirm", at_half_nine).body, confirmed.body);
  EXPECT_EQ(events(jordan).size(), logged + 1);

  // No length is sent. The stored one is already 60, which is also the default, so the start is
  // the only thing that differs and the event is a move.
  const auto moved = act(jordan, request, "confirm", {{"starts_at", "2027-01-14T13:00+13:00"}});
  ASSERT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body["starts_at"], "2027-01-14T13:00:00+13:00");
  log = events(jordan);
  ASSERT_EQ(log.size(), logged + 2);
  EXPECT_EQ(log[0]["action"], "booking.moved");
  EXPECT_EQ(log[0]["sentence"],
            "Jordan Lee moved the booking for " + customer + " to Thu 14 Jan, 1:00 pm.");
  // The start before the move, in the same New Zealand form the booking had. The new start is in
  // the sentence.
  EXPECT_EQ(log[0]["metadata"]["from"], "2027-01-12T09:30:00+13:00");

  // The same start with 120 minutes in place of 60. With the start unchanged, the event is
  // booking.changed and its sentence gives the length instead of a time.
  const auto longer = act(jordan, request, "confirm",
                          {{"starts_at", "2027-01-14T13:00+13:00"}, {"duration_minutes", 120}});
  ASSERT_EQ(longer.status, 200);
  EXPECT_EQ(longer.body["duration_minutes"], 120);
  log = events(jordan);
  ASSERT_EQ(log.size(), logged + 3);
  EXPECT_EQ(log[0]["action"], "booking.changed");
  EXPECT_EQ(log[0]["sentence"],
            "Jordan Lee changed the booking for " + customer + " to 120 minutes.");

  // The spaces at both ends are trimmed before the reason is stored, and the log holds the trimmed
  // text too.
  const auto cancelled = act(jordan, request, "cancel", {{"reason", "  Sorted it themselves.  "}});
  ASSERT_EQ(cancelled.status, 200);
  EXPECT_EQ(cancelled.body["status"], "cancelled");
  EXPECT_EQ(cancelled.body["cancel_reason"], "Sorted it themselves.");
  log = events(jordan);
  ASSERT_EQ(log.size(), logged + 4);
  EXPECT_EQ(log[0]["action"], "booking.cancelled");
  EXPECT_EQ(log[0]["sentence"], "Jordan Lee cancelled the booking for " + customer + ".");
  EXPECT_EQ(log[0]["metadata"]["reason"], "Sorted it themselves.");

  const auto again = act(jordan, request, "cancel", {{"reason", "Something else."}});
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, cancelled.body) << "a second cancel keeps the first reason";
  EXPECT_EQ(events(jordan).size(), logged + 4);
}

TEST_F(Bookings, ACancelWithoutAReasonKeepsNone) {
  const std::string jordan = operator_();
  const std::string tom = token("usr_tom", demo::kRimuPhysio);
  // Three ways of giving no reason: blanks that trim away to nothing, no key at all, and null.
  // Between them the rows also cancel from both confirmed and requested.
  const struct {
    const std::string& token;
    const char* on;
    json body;
  } cases[] = {
      {jordan, "confirmed", {{"reason", " \t "}}},
      {jordan, "requested", json::object()},
      {tom, "requested", {{"reason", nullptr}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    const auto reply = act(c.token, first(c.token, c.on), "cancel", c.body);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["status"], "cancelled");
    EXPECT_TRUE(reply.body["cancel_reason"].is_null());
    // The booking shows a null reason, but the event leaves the key out altogether.
    EXPECT_FALSE(events(c.token)[0]["metadata"].contains("reason"));
  }
}

TEST_F(Bookings, ATimeFromAnotherZoneIsKeptOnNewZealandsClocks) {
  const std::string jordan = operator_();
  const struct {
    const char* sent;
    const char* kept;
    const char* words;
  } cases[] = {
      {"2026-12-15T12:30:00-08:00", "2026-12-16T09:30:00+13:00", "Wed 16 Dec, 9:30 am"},
      {"2027-07-01T09:00-08:00", "2027-07-02T05:00:00+12:00", "Fri 2 Jul, 5:00 am"},
      {"2027-07-01T21:00:00Z", "2027-07-02T09:00:00+12:00", "Fri 2 Jul, 9:00 am"},
  };
  // One booking serves all the rows: the first confirms it and the later ones move it. For the
  // second row, 09:00 at -08:00 is 17:00 UTC on 1 July, which is 05:00 on 2 July at winter's
  // +12:00.
  const json booking = first(jordan, "requested");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    const auto reply = act(jordan, booking, "confirm", {{"starts_at", c.sent}});
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["starts_at"], c.kept);
    EXPECT_EQ(by_id(jordan, booking["id"])["starts_at"], c.kept);
    const std::string sentence = events(jordan)[0]["sentence"];
    // Only the time's words are looked for, since the first sentence says the booking was
    // confirmed and the later ones say it was moved.
    EXPECT_NE(sentence.find(c.words), std::string::npos) << sentence;
  }
}

TEST_F(Bookings, AnotherBusinesssBookingIsNotFound) {
  const std::string tom = token("usr_tom", demo::kRimuPhysio);
  const json theirs = first(tom, "requested");
  const std::string jordan = operator_();
  // Mere is an admin of Harbourside and an approver of Rimu: the business she acts in decides.
  const std::string mere_at_harbourside = admin();
  for (const auto& caller : {jordan, mere_at_harbourside}) {
    // Both bodies would be accepted for a booking of the caller's own, so the 404 comes from whose
    // booking it is and not from a bad field.
    for (const auto& [verb, body] :
         {std::pair{"confirm", json{{"starts_at", "2027-01-12T09:30+13:00"}}},
          std::pair{"cancel", json{{"reason", "Not yours."}}}}) {
      SCOPED_TRACE(verb);
      const auto reply = act(caller, theirs, verb, body);
      EXPECT_EQ(reply.status, 404);
      EXPECT_EQ(reply.body["message"], kNotFound);
    }
  }
  EXPECT_EQ(by_id(tom, theirs["id"]), theirs);
  // An id that no business has gets the same status and message as another business's booking, so
  // the reply doesn't tell the two cases apart.
  const auto unknown =
      server().post("/v1/phone/bookings/bkg_nothing/cancel", {{"reason", ""}}, jordan);
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["message"], kNotFound);
  for (const auto& booking : bookings(jordan)) {
    EXPECT_NE(booking["id"], theirs["id"]);
  }
}

// Requests come first, then confirmed bookings soonest first, then cancelled ones. Two times
// either side of the night clocks go back sort by the moment, not by how they are written.
std::vector<int> groups_of(const json& list) {
  std::vector<int> groups;
  for (const auto& booking : list) {
    const std::string status = booking["status"];
    // The numbers rise in the order the list should have, so a plain is_sorted checks the
    // grouping. Anything that is neither requested nor confirmed counts as 2.
    groups.push_back(status == "requested" ? 0 : status == "confirmed" ? 1 : 2);
  }
  return groups;
}

TEST_F(Bookings, TheListPutsRequestsFirstAndConfirmedBookingsInTimeOrder) {
  const json harbourside = bookings(viewer());
  const auto groups = groups_of(harbourside);
  // All three groups must be present first; a list with one group would pass the sorted check
  // without showing anything.
  EXPECT_EQ(std::set<int>(groups.begin(), groups.end()), (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end())) << harbourside.dump(1);

  const std::string tom = token("usr_tom", demo::kRimuPhysio);
  // Puts a cancelled booking into Rimu's list, which its demo data isn't required to have.
  ASSERT_EQ(act(tom, first(tom, "confirmed"), "cancel", {{"reason", ""}}).status, 200);
  auto requests = json::array();
  for (const auto& booking : bookings(tom)) {
    if (booking["status"] == "requested") {
      requests.push_back(booking);
    }
  }
  // Guards the two indexes below. The requests were copied before either is confirmed, because
  // confirming one takes it out of that group.
  ASSERT_GE(requests.size(), 2u);
  // 2:45 am summer time (13:45 UTC) comes before 2:30 am winter time (14:30 UTC).
  ASSERT_EQ(act(tom, requests[0], "confirm", {{"starts_at", "2027-04-04T02:30:00+12:00"}}).status,
            200);
  // The later moment was confirmed first, and its text also sorts first, 02:30 before 02:45.
  // Neither the order of confirming nor a comparison of the written times would give the order
  // expected below.
  ASSERT_EQ(act(tom, requests[1], "confirm", {{"starts_at", "2027-04-04T02:45:00+13:00"}}).status,
            200);

  const json list = bookings(tom);
  const auto rimu_groups = groups_of(list);
  EXPECT_TRUE(std::is_sorted(rimu_groups.begin(), rimu_groups.end())) << list.dump(1);
  std::vector<std::string> confirmed;
  for (const auto& booking : list) {
    if (booking["status"] == "confirmed") {
      confirmed.push_back(booking["id"].get<std::string>());
    }
  }
  const auto summer =
      std::find(confirmed.begin(), confirmed.end(), requests[1]["id"].get<std::string>());
  const auto winter =
      std::find(confirmed.begin(), confirmed.end(), requests[0]["id"].get<std::string>());
  ASSERT_NE(summer, confirmed.end());
  // Without this check a missing winter booking would be end(), which lies after any found
  // position, and the last comparison would pass.
  ASSERT_NE(winter, confirmed.end());
  // Both iterators point into the same vector of ids in list order, so the smaller one is the
  // booking listed earlier.
  EXPECT_LT(summer, winter) << list.dump(1);
}

}  // namespace
}  // namespace zavo::testing
