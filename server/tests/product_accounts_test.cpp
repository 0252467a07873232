/*
 * Checks how a business comes to hold, link and lose its account with a product. start_link asks
 * for a linking address as the console does, open fetches that page like a signed-out browser, and
 * press_link posts its form with the code that code_of cut from the address. account and events
 * then read the result back through the signed-in API, so a page that says the right thing while
 * nothing changed still fails. In the demo data Rimu holds just its receptionist, which is why the
 * linking tests run there.
 */
#include <regex>

#include "http/html_escape.h"
#include "support/data_file.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

struct Page {
  // Stays 0 when the request got no answer at all, which no HTTP status can be mistaken for.
  int status = 0;
  std::string html;
  std::string referrer_policy = {};
};

class ProductAccounts : public DemoServerTest {
 protected:
  void SetUp() override {
    DemoServerTest::SetUp();
    mere_ = admin();
    hannah_ = token("usr_hannah", demo::kRimuPhysio);
    tom_ = token("usr_tom", demo::kRimuPhysio);
  }

  json account(const std::string& product, const std::string& who) {
    const auto reply = server().get("/v1/products/" + product + "/account", who);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body;
  }
  // The linking address for Rimu's office account, as the console gets it.
  std::string start_link(const std::string& product = "tesh") {
    const auto reply = server().post("/v1/products/" + product + "/link", nullptr, hannah_);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    EXPECT_EQ(reply.body["linked"], false);
    return reply.body.value("url", "");
  }
  // Opens a page of this server as a browser would: no sign-in.
  Page open(const std::string& url) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(server().port());
    // rfind from position 0 matches just at the start, so this checks that the address begins with
    // this server's origin. What follows the origin is then the path to fetch, such as /link/tesh
    // with its code.
    EXPECT_EQ(url.rfind(origin, 0), 0u) << url;
    httplib::Client client("127.0.0.1", server().port());
    const auto result = client.Get(url.substr(origin.size()));
    return result ? Page{result->status, result->body, result->get_header_value("Referrer-Policy")}
                  : Page{};
  }
  std::string own_origin() { return "http://127.0.0.1:" + std::to_string(server().port()); }
  // Presses Link on the link page, whose form a browser posts with the page's own origin.
  Page press_link(const std::string& product, const std::string& code,
                  std::optional<httplib::Headers> source = std::nullopt) {
    httplib::Client client("127.0.0.1", server().port());
    // Leaving source out sends this server's own Origin. Passing empty Headers is different: the
    // optional then holds a value, so nothing is filled in and the form goes without an origin. No
    // token is sent either, so the code alone has to say whose account is being linked.
    const auto result =
        client.Post("/link/" + product, source.value_or(httplib::Headers{{"Origin", own_origin()}}),
                    "code=" + code, "application/x-www-form-urlencoded");
    return result ? Page{result->status, result->body} : Page{};
  }
  static std::string code_of(const std::string& url) {
    std::smatch found;
    // Takes the lower-case hex digits at the very end of the address, so one ending in "code=0af3"
    // gives "0af3". If anything else follows the digits the result is an empty string.
    return std::regex_search(url, found, std::regex("code=([0-9a-f]+)$")) ? found[1].str() : "";
  }
  std::vector<json> events(const std::string& action, const std::string& who) {
    std::vector<json> found;
    const json logged = server().get("/v1/audit-events", who).body["events"];
    for (const auto& event : logged) {
      if (event["action"] == action) {
        found.push_back(event);
      }
    }
    return found;
  }

  std::string mere_, hannah_, tom_;
};

TEST_F(ProductAccounts, TheDemoBusinessesHaveTheirOwnAccounts) {
  const struct {
    const char* who;
    const char* product;
    bool linked;
    json mode;
    json name;
    bool can_link;
  } cases[] = {
      {"mere", "quen", true, "direct", "Harbourside Plumbing & Gas", false},
      {"mere", "tesh", true, "linked", "Harbourside Plumbing & Gas (office account)", false},
      {"mere", "redteam", true, "direct", "Harbourside Plumbing & Gas", false},
      {"hannah", "quen", true, "direct", "Rimu Street Physio", false},
      {"hannah", "tesh", false, nullptr, nullptr, true},
      {"hannah", "redteam", false, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " " + c.product);
    const json shown = account(c.product, c.who == std::string("mere") ? mere_ : hannah_);
    EXPECT_EQ(shown["linked"], c.linked);
    EXPECT_EQ(shown["mode"], c.mode);
    EXPECT_EQ(shown["name"], c.name);
    EXPECT_EQ(shown["can_link"], c.can_link);
    // Linking and setting up are offered together, and a reason is given exactly when neither is.
    // For Rimu's office account both are true and the reason isn't a string.
    EXPECT_EQ(shown["can_set_up"], c.can_link);
    EXPECT_EQ(shown["reason"].is_string(), !c.can_link);
    EXPECT_EQ(shown["businesses"].size(), c.linked ? 1u : 0u);
  }
  EXPECT_EQ(account("quen", mere_)["businesses"][0]["id"], "qb_org_harbourside")
      << "the receptionist's routes take this id";
  EXPECT_EQ(account("redteam", hannah_)["reason"],
            "Security tests are for businesses with their own website and booking forms. Rimu "
            "Street Physio's bookings go through a shared booking service, which can't be tested "
            "from here.");

  const auto unknown = server().get("/v1/products/crm/account", mere_);
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["message"], "ZAVO ONE has no product of that name.");
}

TEST_F(ProductAccounts, LinkingFinishesInTheBrowserWithASingleUseCode) {
  const std::string url = start_link();
  const std::string code = code_of(url);
  ASSERT_EQ(code.size(), 32u) << url;
  EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(server().port()) + "/link/tesh?code=" + code);

  const Page question = open(url);
  ASSERT_EQ(question.status, 200);
  EXPECT_NE(question.html.find("Rimu Street Physio"), std::string::npos);
  EXPECT_NE(question.html.find("<form method=\"post\""), std::string::npos);
  EXPECT_NE(question.html.find(">Link</button>"), std::string::npos);
  EXPECT_EQ(question.html.find("<script"), std::string::npos);
  EXPECT_EQ(question.referrer_policy, "same-origin")
      << "the code in the address goes to no other site, and the form is sent with its origin";
  EXPECT_FALSE(account("tesh", hannah_)["linked"].get<bool>()) << "opening the page links nothing";

  const Page linked = press_link("tesh", code);
  ASSERT_EQ(linked.status, 200) << linked.html;
  EXPECT_NE(linked.html.find("Linked. You can close this tab and press"), std::string::npos);
  const json shown = account("tesh", hannah_);
  EXPECT_TRUE(shown["linked"].get<bool>());
  EXPECT_EQ(shown["mode"], "linked");
  EXPECT_EQ(shown["name"], "Rimu Street Physio (office account)");
  const auto recorded = events("product.linked", hannah_);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]["actor_name"], "Hannah Reid");
  EXPECT_EQ(recorded[0]["metadata"]["product"], "tesh");
  // The whole event is searched as text, so the code can't sit unnoticed in a field the test
  // doesn't name.
  EXPECT_EQ(recorded[0].dump().find(code), std::string::npos) << "the code is never recorded";

  // The first press spent the code. 410 tells a used link apart from an unknown one, which gets
  // 404.
  const Page again = press_link("tesh", code);
  EXPECT_EQ(again.status, 410);
  EXPECT_NE(again.html.find("This link was already used."), std::string::npos);
}

TEST_F(ProductAccounts, AWrongOrExpiredCodeLinksNothing) {
  const std::string code = code_of(start_link());
  // The last two rows use a real, unused code with the wrong product, so a code counts just for
  // the product it was made for. All four rows get the same sentence, which doesn't tell a made-up
  // code from a misplaced one.
  const struct {
    const char* name;
    std::string product;
    std::string code;
    int status;
    const char* sentence;
  } cases[] = {
      {"made up", "tesh", std::string(32, 'a'), 404, "This link isn't one ZAVO ONE made."},
      {"empty", "tesh", "", 404, "This link isn't one ZAVO ONE made."},
      {"for another product", "redteam", code, 404, "This link isn't one ZAVO ONE made."},
      {"for no product", "crm", code, 404, "This link isn't one ZAVO ONE made."},
  };
  for (const auto& c : cases) {
    const Page page = press_link(c.product, c.code);
    EXPECT_EQ(page.status, c.status) << c.name;
    // The page is HTML, so the sentence is looked for in its escaped form; a character such as the
    // apostrophe in "isn't" may be written differently there.
    EXPECT_NE(page.html.find(http::html_escape(c.sentence)), std::string::npos)
        << c.name << ": " << page.html;
  }

  DataFile file(data_.path());
  // Moving the expiry into the past saves waiting for it. An empty string from run means that the
  // statement worked.
  ASSERT_EQ(file.run("UPDATE product_link_codes SET expires_at = '2020-01-01T00:00:00Z'"), "");
  const Page expired = press_link("tesh", code);
  EXPECT_EQ(expired.status, 410);
  EXPECT_NE(expired.html.find("This link has expired"), std::string::npos);
  EXPECT_FALSE(account("tesh", hannah_)["linked"].get<bool>());
  EXPECT_TRUE(events("product.linked", hannah_).empty());
}

TEST_F(ProductAccounts, OnlyTheLinkPagesOwnFormLinks) {
  const std::string code = code_of(start_link());
  const std::string port = std::to_string(server().port());
  // Two rows contain this server's address without coming from it: one has it later in the
  // Referer, the other begins with it and goes on to another host name. So the origin has to be
  // compared whole; looking for it anywhere in the header, or just at its start, would let one of
  // them through.
  const struct {
    const char* name;
    httplib::Headers source;
  } refused[] = {
      {"another site", {{"Origin", "https://evil.example"}}},
      {"the console", {{"Origin", "http://127.0.0.1:4173"}}},
      {"another local port", {{"Origin", "http://127.0.0.1:1"}}},
      {"an opaque origin", {{"Origin", "null"}}},
      {"another site's page, even with this server's address after it",
       {{"Referer", "https://evil.example/http://127.0.0.1:" + port + "/"}}},
      {"this server's name in another's",
       {{"Origin", "http://127.0.0.1:" + port + ".evil.example"}}},
      {"no origin at all", {}},
  };
  for (const auto& c : refused) {
    const Page page = press_link("tesh", code, c.source);
    EXPECT_EQ(page.status, 403) << c.name;
    EXPECT_NE(page.html.find("This form was sent from another page."), std::string::npos)
        << c.name << ": " << page.html;
  }
  EXPECT_FALSE(account("tesh", hannah_)["linked"].get<bool>());
  EXPECT_TRUE(events("product.linked", hannah_).empty());

  // The refusals above didn't spend the code, as it still links here. The Referer carries a path
  // and the code after the origin and is accepted all the same.
  const Page from_page = press_link(
      "tesh", code, httplib::Headers{{"Referer", own_origin() + "/link/tesh?code=" + code}});
  EXPECT_EQ(from_page.status, 200)
      << "a browser that sends no Origin names the page: " << from_page.html;
  EXPECT_TRUE(account("tesh", hannah_)["linked"].get<bool>());
}

// A business's plan belongs to its receptionist: setting the receptionist up opens the plans.
TEST_F(ProductAccounts, SettingUpTheReceptionistLetsAPlanBeChosen) {
  // Rimu starts with a receptionist, and setting up a product already held is a conflict, as the
  // next test shows for tesh, so it is unlinked first.
  ASSERT_EQ(server().post("/v1/products/quen/unlink", nullptr, hannah_).status, 200);
  DataFile file(data_.path());
  // json('true') stores a JSON boolean. A bare 'true' would be stored as text, and get<bool>()
  // throws on text.
  ASSERT_EQ(
      file.run("UPDATE org_settings SET value = json_set(value, '$.set_up_needed', json('true'))"
               " WHERE organization_id = 'org_rimu_physio' AND key = 'billing'"),
      "");
  ASSERT_TRUE(server().get("/v1/billing", hannah_).body["set_up_needed"].get<bool>());

  ASSERT_EQ(server().post("/v1/products/quen/setup", json::object(), hannah_).status, 200);
  EXPECT_FALSE(server().get("/v1/billing", hannah_).body["set_up_needed"].get<bool>());
}

TEST_F(ProductAccounts, SettingUpAndUnlinkingAreForAdmins) {
  for (const char* verb : {"link", "setup", "unlink"}) {
    // Tom gets 403 even for unlink, where Hannah would get 409 because there is no office account
    // yet: the role is checked before the state of the account.
    const auto refused = server().post(std::string("/v1/products/tesh/") + verb, nullptr, tom_);
    EXPECT_EQ(refused.status, 403) << verb;
  }

  const auto set_up = server().post("/v1/products/tesh/setup", json::object(), hannah_);
  ASSERT_EQ(set_up.status, 200) << set_up.body.dump();
  EXPECT_EQ(set_up.body, json::object());
  json shown = account("tesh", hannah_);
  EXPECT_TRUE(shown["linked"].get<bool>());
  EXPECT_EQ(shown["mode"], "direct");
  EXPECT_EQ(shown["businesses"][0]["id"], "tb_org_rimu_physio");
  // While the account is held it can be neither set up again nor linked. Unlinking it opens both
  // ways again.
  EXPECT_EQ(server().post("/v1/products/tesh/setup", json::object(), hannah_).status, 409);
  EXPECT_EQ(server().post("/v1/products/tesh/link", nullptr, hannah_).status, 409);

  ASSERT_EQ(server().post("/v1/products/tesh/unlink", nullptr, hannah_).status, 200);
  shown = account("tesh", hannah_);
  EXPECT_FALSE(shown["linked"].get<bool>());
  EXPECT_TRUE(shown["mode"].is_null());
  EXPECT_TRUE(shown["can_link"].get<bool>());
  const auto twice = server().post("/v1/products/tesh/unlink", nullptr, hannah_);
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.body["message"], "This business has no Office account to unlink.");
  // One event each: the second set-up and the second unlink were refused and added none of these
  // kinds.
  EXPECT_EQ(events("product.set_up", hannah_).size(), 1u);
  EXPECT_EQ(events("product.unlinked", hannah_).size(), 1u);

  // A product refused to the business stays refused, with its reason.
  const std::string reason = account("redteam", hannah_)["reason"];
  for (const char* verb : {"link", "setup"}) {
    const auto refused =
        server().post(std::string("/v1/products/redteam/") + verb, json::object(), hannah_);
    EXPECT_EQ(refused.status, 409) << verb;
    EXPECT_EQ(refused.body["message"], reason) << verb;
  }
}

}  // namespace
}  // namespace zavo::testing
