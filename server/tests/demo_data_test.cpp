// The demo businesses give the console's screens something real to show: waiting office drafts
// of every kind, requests of every kind in every state, and a policy under which Run works.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

// Folds ASCII letters to capitals so two colour strings that differ only in letter case compare
// equal: "#1a2b3c" and "#1A2B3C" both become "#1A2B3C".
std::string upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Holds one admin token per test and turns the drafts endpoint into two lookups: the full list for
// a given token, and the first open draft of one kind for the admin.
class DemoData : public DemoServerTest {
 protected:
  // The base SetUp must run first, because admin() is asked of the fixture it prepares.
  void SetUp() override {
    DemoServerTest::SetUp();
    mere_ = admin();
  }
  // Returns a copy of the list, so a loop over it is unaffected by approvals posted while it runs.
  json drafts(const std::string& token) {
    return server().get("/v1/office/drafts", token).body["drafts"];
  }
  // Skips decided drafts and held ones, so the result is one that can still be approved. With no
  // match it records a failure and returns an empty object, leaving the caller to run on without
  // the fields it expects.
  json waiting(const std::string& kind) {
    for (const auto& draft : drafts(mere_)) {
      if (draft["kind"] == kind && draft["status"] == "draft" &&
          draft["safety"]["verdict"] != "hold") {
        return draft;
      }
    }
    ADD_FAILURE() << "no waiting " << kind;
    return json::object();
  }

  std::string mere_;
};

TEST_F(DemoData, TheAdminsBusinessHasAWaitingDraftOfEveryKind) {
  std::set<std::string> kinds;
  int held = 0;
  for (const auto& draft : drafts(mere_)) {
    if (draft["status"] != "draft") {
      continue;
    }
    // A held draft is counted apart and does not add its kind to the set, so each kind below must
    // be covered by a draft that is free to go.
    if (draft["safety"]["verdict"] == "hold") {
      ++held;
      EXPECT_FALSE(draft["safety"]["reason"].get<std::string>().empty());
    } else {
      kinds.insert(draft["kind"].get<std::string>());
    }
  }
  // Set equality works both ways: a missing kind fails, and so does a kind that is not in this
  // list.
  EXPECT_EQ(kinds,
            (std::set<std::string>{"quote", "invoice", "email", "post", "summary", "design"}));
  EXPECT_EQ(held, 1);
}

TEST_F(DemoData, EveryWaitingDraftCanBeDecidedExceptTheHeldOne) {
  // Each business is read and decided with its own token, the admin's first and then Hannah's.
  for (const std::string& business : {mere_, token("usr_hannah", demo::kRimuPhysio)}) {
    for (const auto& draft : drafts(business)) {
      if (draft["status"] != "draft") {
        continue;
      }
      SCOPED_TRACE(draft["number"].get<std::string>());
      EXPECT_FALSE(draft["body"].get<std::string>().empty());
      // Approval sends back the digest that came with the listing, which ties the decision to the
      // content that was listed.
      const auto reply =
          server().post("/v1/office/drafts/" + draft["id"].get<std::string>() + "/approve",
                        {{"content_digest", draft["content_digest"]}}, business);
      // A held draft must answer 409 even though its digest is current; the others must answer
      // 200.
      EXPECT_EQ(reply.status, draft["safety"]["verdict"] == "hold" ? 409 : 200)
          << reply.body.dump();
    }
  }
}

TEST_F(DemoData, PricedDraftsAddUpWithGstAtFifteenPercent) {
  bool exact_quote = false;
  for (const auto& draft : drafts(mere_)) {
    if (draft["kind"] != "quote" && draft["kind"] != "invoice") {
      continue;
    }
    SCOPED_TRACE(draft["number"].get<std::string>());
    // Stops here on an empty list, since with no lines the subtotal would be 0 and the sums below
    // would prove little.
    ASSERT_FALSE(draft["line_items"].empty());
    long subtotal = 0;
    for (const auto& line : draft["line_items"]) {
      // Quantity is text while the prices are integer cents. std::stol reads only the leading
      // whole number, so "2.5" would count as 2; the demo lines need whole quantities for this
      // check to hold.
      EXPECT_EQ(line["total_cents"].get<long>(), std::stol(line["quantity"].get<std::string>()) *
                                                     line["unit_price_cents"].get<long>());
      subtotal += line["total_cents"].get<long>();
    }
    EXPECT_EQ(draft["subtotal_cents"], subtotal);
    // Adding 50 before the integer division rounds to the nearest cent. A subtotal of 107353 gives
    // 1610345 / 100 = 16103 in GST, and a total of 123456.
    EXPECT_EQ(draft["gst_cents"], (subtotal * 15 + 50) / 100);
    EXPECT_EQ(draft["total_cents"], subtotal + draft["gst_cents"].get<long>());
    // Remembers a match from an earlier draft, so one quote with this exact total is enough
    // wherever it stands in the list.
    exact_quote = exact_quote || (draft["kind"] == "quote" && draft["total_cents"] == 123456);
  }
  EXPECT_TRUE(exact_quote) << "one quote totals $1,234.56";
}

TEST_F(DemoData, TheDesignAndThePostUseTheBrandKit) {
  const json brand = server().get("/v1/brand", mere_).body;
  // The brand's photo ids are gathered once and then used to check both the post's card and the
  // photo layers of the design's cover.
  std::set<std::string> photos;
  for (const auto& photo : brand["photos"]) {
    photos.insert(photo["id"].get<std::string>());
  }
  ASSERT_FALSE(photos.empty());

  const json post = waiting("post");
  EXPECT_TRUE(photos.contains(post["card"]["photo_id"].get<std::string>()));
  EXPECT_EQ(post["card"]["logo"], true);

  const auto reply =
      server().get("/v1/office/designs/" + waiting("design")["id"].get<std::string>(), mere_);
  ASSERT_EQ(reply.status, 200);
  const json& doc = reply.body["doc"];
  // The two allowed page sizes as width and height: 1080 by 1080 for a post, 794 by 1123 for A4.
  // Pairing them rejects a mix such as 1080 by 1123.
  const std::set<std::pair<int, int>> sizes = {{1080, 1080}, {794, 1123}};
  EXPECT_TRUE(sizes.contains({doc["width"].get<int>(), doc["height"].get<int>()})) << doc["format"];
  // Width alone settles the format, because the two allowed sizes differ in width.
  EXPECT_EQ(doc["format"], doc["width"] == 1080 ? "post" : "a4");
  // Pages 0 and 1 are indexed below, so a different page count has to end the test here.
  ASSERT_EQ(doc["pages"].size(), 2u);

  const json& cover = doc["pages"][0];
  // Both sides go through upper, so the letter case of the hex digits does not matter.
  EXPECT_EQ(upper(cover["ground"].get<std::string>()),
            upper(brand["primary_colour"].get<std::string>()));
  std::multiset<std::string> kinds;
  for (const auto& layer : cover["layers"]) {
    kinds.insert(layer["kind"].get<std::string>());
    if (layer["kind"] == "text") {
      EXPECT_EQ(layer["font"], brand["heading_font"]);
    }
    if (layer["kind"] == "photo") {
      EXPECT_TRUE(photos.contains(layer["src"].get<std::string>())) << layer;
    }
    if (layer["kind"] == "logo") {
      // A photo layer names its picture in src, but a logo layer must carry no src of its own.
      EXPECT_FALSE(layer.contains("src"));
    }
  }
  for (const char* kind : {"text", "shape", "logo", "photo"}) {
    EXPECT_TRUE(kinds.contains(kind)) << "the cover has a " << kind << " layer";
  }

  std::vector<std::string> inside;
  for (const auto& layer : doc["pages"][1]["layers"]) {
    if (layer["kind"] == "text") {
      inside.push_back(layer["text"].get<std::string>());
    }
  }
  EXPECT_GE(inside.size(), 2u) << "body text and a call to action";

  // Ids from both pages go into one set, which drops repeats. Ids a, b, a would leave 2 in the set
  // against 3 layers counted, and the comparison would fail.
  std::set<std::string> ids;
  std::size_t layers = 0;
  for (const auto& page : doc["pages"]) {
    for (const auto& layer : page["layers"]) {
      ids.insert(layer["id"].get<std::string>());
      ++layers;
    }
  }
  EXPECT_EQ(ids.size(), layers) << "layer ids are unique in the document";
}

TEST_F(DemoData, RequestsOfEveryKindAndDecisionsOfEveryEndingAndRunWorks) {
  const auto approvals = server().get("/v1/approvals", mere_).body["approvals"];
  // What the Approvals stack and the Review page show of each kind.
  const std::map<std::string, std::vector<const char*>> fields = {
      {"start_quen_campaign", {"campaign_name", "goal", "daily_limit"}},
      {"start_tesh_mission", {"mission_title", "objective", "task_count"}},
      {"request_redteam_scan", {"target_value", "engagement_name", "test_type", "active"}},
  };
  std::set<std::string> pending_kinds;
  // Stays null until a match is found, which is what the is_object check after the loop relies on.
  // With several matches the last one is kept.
  json waiting_to_run;
  std::set<std::string> endings;
  for (const auto& approval : approvals) {
    const std::string status = approval["status"];
    if (approval.contains("action")) {
      const auto& action = approval["action"];
      // Must stop the test on an unknown kind, because fields.at below would throw for it.
      ASSERT_TRUE(fields.contains(action["kind"])) << action;
      for (const char* field : fields.at(action["kind"])) {
        EXPECT_TRUE(action.contains(field)) << field << " in " << action;
      }
    }
    if (status == "pending" && approval.contains("action")) {
      pending_kinds.insert(approval["action"]["kind"].get<std::string>());
    }
    // Approved with no execution entry means the request has not been run, so it can be used for
    // the execute call at the end.
    if (status == "approved" && approval.contains("action") && !approval.contains("execution")) {
      waiting_to_run = approval;
    }
    // An ending counts only with its evidence: a rejection needs a written reason and a consumed
    // request needs an execution object, while expiry needs nothing more.
    if (status == "rejected" && approval["decision_reason"].is_string()) {
      endings.insert(status);
    }
    if (status == "consumed" && approval["execution"].is_object()) {
      endings.insert(status);
    }
    if (status == "expired") {
      endings.insert(status);
    }
  }
  EXPECT_EQ(pending_kinds, (std::set<std::string>{"start_quen_campaign", "start_tesh_mission",
                                                  "request_redteam_scan"}));
  EXPECT_EQ(endings, (std::set<std::string>{"rejected", "consumed", "expired"}));
  ASSERT_TRUE(waiting_to_run.is_object()) << "a request approved and not run yet";

  // The mode is checked before the run, so a changed policy shows up as its own failure beside
  // that of the execute call.
  EXPECT_EQ(server().get("/v1/policy", mere_).body["execution_mode"], "test_outbox");
  const auto ran = server().post(
      "/v1/approvals/" + waiting_to_run["id"].get<std::string>() + "/execute", nullptr, mere_);
  EXPECT_EQ(ran.status, 200) << ran.body.dump();
}

TEST_F(DemoData, EveryBookingTheReceptionistsCallsMadeIsABooking) {
  // Pairs each token with the business it reads, because the calls path spells out the business id
  // while the bookings path relies on the token alone.
  for (const auto& [reader, business] :
       {std::pair{mere_, demo::kHarbourside},
        std::pair{token("usr_hannah", demo::kRimuPhysio), demo::kRimuPhysio}}) {
    SCOPED_TRACE(std::string(business));
    const std::string calls = "/v1/products/quen/businesses/qb_" + std::string(business) + "/calls";
    const json bookings = server().get("/v1/phone/bookings", reader).body["bookings"];
    int made = 0;
    // Copied into a named value because looping straight over the field of a temporary reply would
    // leave the loop reading a destroyed object.
    const json listed_calls = server().get(calls, reader).body["calls"];
    for (const auto& listed : listed_calls) {
      // The list supplies only the id here; what a call made is read from that call's own record.
      const json call = server().get(calls + "/" + listed["id"].get<std::string>(), reader).body;
      for (const auto& item : call["made"]) {
        if (item["kind"] != "booking") {
          continue;
        }
        ++made;
        // Exactly one booking must match on call, job and spoken time together, so a lost booking
        // and a doubled one both fail.
        int matching = 0;
        for (const auto& booking : bookings) {
          if (booking["call_id"] == call["id"] && booking["job"] == item["name"] &&
              booking["said_time"] == item["detail"]) {
            ++matching;
            // A caller who gave no name has a non-string who, and the booking must then read "A
            // caller".
            EXPECT_EQ(booking["customer_name"],
                      call["who"].is_string() ? call["who"] : json("A caller"));
          }
        }
        EXPECT_EQ(matching, 1) << item;
      }
    }
    // Without this, a business whose calls made no bookings would pass with nothing compared.
    EXPECT_GT(made, 0);
  }
}

}  // namespace
}  // namespace zavo::testing
