// Requests a hostile page or client could send, and what the server makes of them.
#include <sys/resource.h>

#include <regex>

#include "app/data_schema.h"
#include "store/database.h"
#include "support/demo_fixture.h"
#include "support/raw_client.h"

namespace zavo::testing {
namespace {

class HostileRequests : public DemoServerTest {
 protected:
  // The reply to exactly these bytes on a new connection.
  int status_of(const std::string& bytes) {
    // Goes through a raw client so that malformed or unusual bytes reach the server untouched. A
    // missing reply becomes 0, which matches no expected status, so a dropped connection also
    // fails the caller's comparison.
    net::testing::RawClient client(server().port());
    EXPECT_TRUE(client.send(bytes));
    const auto reply = client.read_reply();
    EXPECT_TRUE(reply.has_value()) << bytes;
    return reply ? reply->status : 0;
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }
  // This count and the one below are compared before and after refused requests to show that
  // nothing was written.
  std::size_t accounts() { return server().get("/v1/dev/accounts").body["accounts"].size(); }
  std::size_t events(const std::string& token) {
    return server().get("/v1/audit-events", token).body["events"].size();
  }
};

// Each line passed in headers must end with CR LF, because the next header is appended directly
// after it. Content-Length is written only for a non-empty body, and Connection: close asks the
// server to end the connection after its reply.
std::string request(std::string_view method, std::string_view path, std::string_view host,
                    std::string_view headers = "", std::string_view body = "") {
  std::string text = std::string(method) + " " + std::string(path) +
                     " HTTP/1.1\r\nHost: " + std::string(host) + "\r\n" + std::string(headers);
  if (!body.empty()) {
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return text + "Connection: close\r\n\r\n" + std::string(body);
}

// A path that the route's pattern matches: each bracketed part, character class and escape
// replaced by a plain sample.
std::string sample_path(const std::string& pattern) {
  static const std::regex group(R"(\([^()|]*\))");
  static const std::regex choice(R"(\(([^()|]*)\|[^()]*\))");
  static const std::regex character_class(R"(\[[^\]]*\](\{[^}]*\}|\+|\*)?)");
  static const std::regex escaped(R"(\\(.))");
  // The order matters. Alternations go first and keep their first option, so "(on|off)" becomes
  // "on". Remaining groups become "a1", so "/x/([^/]+)" gives "/x/a1"; replacing classes earlier
  // would change the inside of such groups. Bare classes follow, and escapes come last, so "\."
  // ends as ".".
  std::string path = std::regex_replace(pattern, choice, "$1");
  path = std::regex_replace(path, group, "a1");
  path = std::regex_replace(path, character_class, "a");
  return std::regex_replace(path, escaped, "$1");
}

TEST_F(HostileRequests, DeeplyNestedBodiesAreRefusedByEveryRouteAndTheServerLivesOn) {
  // About 133 KB: once enough to overflow the stack while the parsed value was copied.
  std::string deep = R"({"x":)";
  deep.append(66'000, '[');
  deep.append(66'000, ']');
  deep += "}";
  // These two bodies sit on either side of the nesting limit: 65 arrays are too many, while one
  // object around 62 arrays makes 63 levels and still gets through the parser.
  const std::string just_too_deep = std::string(65, '[') + std::string(65, ']');
  const std::string deep_enough = R"({"x":)" + std::string(62, '[') + std::string(62, ']') + "}";
  const std::string caller =
      "Authorization: Bearer " + admin() + "\r\nContent-Type: application/json\r\n";

  const auto routes = server().server().router().listing();
  // A short or empty listing would let the loop below pass without testing much, so a minimum is
  // required first; the count of JSON routes after the loop guards the same way.
  ASSERT_GT(routes.size(), 100u);
  std::size_t json_routes = 0;
  for (const auto& route : routes) {
    const std::string path = sample_path(route.pattern);
    // Proves the sample really reaches this route. A pattern that sample_path cannot handle, such
    // as a class that excludes the letter a, stops the test here instead of quietly testing some
    // other path.
    ASSERT_TRUE(std::regex_match(path, std::regex(route.pattern))) << route.pattern << " " << path;
    for (const std::string_view body : {std::string_view(deep), std::string_view(just_too_deep)}) {
      const int status = status_of(request(route.method, path, host(), caller, body));
      if (route.reads_json) {
        EXPECT_EQ(status, 400) << route.method << " " << route.pattern;
      } else {
        // A route that does not read JSON may answer as it likes, as long as it replies at all (0
        // means no reply) and does not fail with a server error.
        EXPECT_GT(status, 0) << route.method << " " << route.pattern;
        EXPECT_LT(status, 500) << route.method << " " << route.pattern;
      }
    }
    json_routes += route.reads_json ? 1 : 0;
  }
  EXPECT_GT(json_routes, 80u);

  // The loop looked at status codes only; this checks that the reason given is the nesting.
  const auto refused = server().send("POST", "/v1/tour", deep, admin());
  EXPECT_EQ(refused.body["message"], "That request could not be read: it is nested too deeply.");
  EXPECT_EQ(server().send("POST", "/v1/tour", deep_enough, admin()).status, 400)
      << "nested within the limit, it is read and judged by the call itself";
  // An ordinary request after all the deep bodies shows the server is still running.
  EXPECT_EQ(server().get("/v1/auth/config").status, 200);
}

// JSON text never holds a raw NUL; the body after one must not be ignored.
TEST_F(HostileRequests, ABodyWithANulIsNotReadAsItsFirstPart) {
  // The NUL is appended as a char because a string literal containing one would be cut off there
  // when converted. The part before it is a valid request by itself, as the 200 below shows, so a
  // reader that stopped at the NUL would answer 200 here too.
  const std::string body = std::string(R"({"how":"skipped"})") + '\0' + "{{{{ anything";
  EXPECT_EQ(server().send("POST", "/v1/tour", body, admin()).status, 400);
  EXPECT_EQ(server().send("POST", "/v1/tour", R"({"how":"skipped"})", admin()).status, 200);
}

TEST_F(HostileRequests, OnlyThisServersOwnNamesAreAnswered) {
  const std::string port = std::to_string(server().port());
  struct Case {
    std::string host;
    std::string path;
    int status;
  };
  // A page on a domain that resolves to this machine sends its own name (DNS rebinding).
  const Case cases[] = {
      {"evil.example:" + port, "/v1/auth/config", 421},
      {"evil.example", "/dev/authenticators", 421},
      {"evil.example:" + port, "/v1/dev/accounts", 421},
      {"127.0.0.1.evil.example:" + port, "/v1/auth/config", 421},
      {"localhost:1", "/v1/auth/config", 421},
      {"127.0.0.1:" + port, "/v1/auth/config", 200},
      {"LocalHost:" + port, "/v1/auth/config", 200},
      {"[::1]:" + port, "/v1/auth/config", 200},
  };
  // The cases cover more than a foreign name: an allowed address used as the prefix of a longer
  // name is refused, and so is localhost with the wrong port, while letter case is ignored and the
  // IPv6 loopback is accepted.
  for (const auto& c : cases) {
    EXPECT_EQ(status_of(request("GET", c.path, c.host)), c.status) << c.host << c.path;
  }
}

TEST_F(HostileRequests, IdleAndDrippingConnectionsDelayNoOne) {
  // Both ends of every connection live in this process.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // Raises the soft limit to the hard one for the whole process. The test opens 1,008 connections
  // with two descriptors each, 2,016 in all, so a floor of 2,200 leaves 184 for everything else.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_GE(limit.rlim_cur, 2200u) << "too few file descriptors allowed for this test";
  // Holding the clients in vectors keeps their connections open until the test ends, and so during
  // the timed request.
  std::vector<std::unique_ptr<net::testing::RawClient>> idle;
  for (int i = 0; i < 1000; ++i) {
    idle.push_back(std::make_unique<net::testing::RawClient>(server().port()));
    ASSERT_TRUE(idle.back()->connected()) << "connection " << i;
  }
  std::vector<std::unique_ptr<net::testing::RawClient>> dripping;
  for (int i = 0; i < 8; ++i) {
    dripping.push_back(std::make_unique<net::testing::RawClient>(server().port()));
    // The request breaks off inside a header name, so the server has to keep waiting for the rest.
    ASSERT_TRUE(dripping.back()->send("GET /v1/me HTTP/1.1\r\nHo"));
  }
  // The clock starts once all the other connections are in place, and a steady clock is immune to
  // changes of the system time.
  const auto started = std::chrono::steady_clock::now();
  const auto reply = server().get("/v1/auth/config");
  EXPECT_EQ(reply.status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST_F(HostileRequests, BodiesOtherThanPlainJsonAreRefusedAndChangeNothing) {
  // The token is fetched before the counts are taken, so anything that fetching it records is
  // already included in them.
  const std::string mere = admin();
  const auto accounts_before = accounts();
  const auto events_before = events(mere);
  const std::string signup = R"({"business_name":"Cross-site Ltd","your_name":"Eve"})";
  const std::string login = R"({"user_id":"usr_mere","organization_id":"org_harbourside"})";
  const std::string origin = "Origin: https://evil.example\r\n";
  struct Case {
    std::string bytes;
    int status;
  };
  // The login body is the same one that succeeds at the end of the test, so these 415 replies come
  // from the headers alone. In the last case both lengths agree and match the body, yet the
  // repetition itself is refused.
  const Case cases[] = {
      // Simple requests a page on another site may send without asking first.
      {request("POST", "/v1/dev/signup", host(), origin + "Content-Type: text/plain\r\n", signup),
       415},
      {request("POST", "/v1/dev/login", host(),
               origin + "Content-Type: application/x-www-form-urlencoded\r\n", login),
       415},
      {request("POST", "/v1/dev/login", host(), origin + "Content-Type: multipart/form-data\r\n",
               login),
       415},
      {request("POST", "/v1/dev/login", host(), origin, login), 415},
      // Compressed bodies are never inflated.
      {request("POST", "/v1/dev/login", host(),
               "Content-Type: application/json\r\nContent-Encoding: br\r\n", login),
       415},
      {request("POST", "/v1/dev/login", host(),
               "Content-Type: application/json\r\nContent-Encoding: gzip\r\n", login),
       415},
      // One body, one length.
      {"POST /v1/dev/login HTTP/1.1\r\nHost: " + host() +
           "\r\nContent-Type: application/json\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
       400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_of(c.bytes), c.status) << c.bytes;
  }
  EXPECT_EQ(accounts(), accounts_before) << "no business was made";
  EXPECT_EQ(events(mere), events_before) << "no sign-in was written to the log";

  // Runs after the counts are compared, because this sign-in is meant to succeed. It also shows
  // that a charset parameter does not stop a body from counting as JSON.
  EXPECT_EQ(status_of(request("POST", "/v1/dev/login", host(),
                              "Content-Type: application/json; charset=utf-8\r\n", login)),
            200);
}

TEST_F(HostileRequests, OtherPagesOnThisMachineMayNotAskForDevelopmentSignIn) {
  const std::string own = "http://127.0.0.1:" + std::to_string(server().port());
  for (const std::string& origin :
       {std::string("http://[::1]:5173"), std::string("http://localhost:3000"),
        std::string("http://127.0.0.1:41873"), own}) {
    // This is the preflight a browser sends before a cross-origin JSON post. Without an
    // Access-Control-Allow-Origin header in the reply, the browser does not send the real request.
    // The list includes the server's own origin, which gets the same answer.
    const httplib::Headers preflight = {{"Origin", origin},
                                        {"Access-Control-Request-Method", "POST"}};
    const auto reply = server().send("OPTIONS", "/v1/dev/login", "", "", "", preflight);
    EXPECT_EQ(reply.status, 403) << origin;
    EXPECT_EQ(reply.headers.count("Access-Control-Allow-Origin"), 0u) << origin;
  }
}

TEST_F(HostileRequests, AGstNumberIsLimitedEvenWhenNotRegistered) {
  const std::string mere = admin();
  const auto saved = [&](const std::string& number) {
    return server()
        .send("PUT", "/v1/business",
              nlohmann::json{{"gst_registered", false}, {"gst_number", number}}.dump(), mere)
        .status;
  };
  // The limit lies between 20 and 21 characters. The 900,000-character value checks that a huge
  // number gets the same plain refusal, and gst_registered stays false throughout so that the
  // length check cannot depend on registration.
  EXPECT_EQ(saved(std::string(21, '1')), 400);
  EXPECT_EQ(saved(std::string(900'000, '1')), 400);
  EXPECT_EQ(saved(std::string(20, '1')), 200);
}

TEST_F(HostileRequests, DevelopmentSignInReachesOnlyDemoPeopleInDemoBusinesses) {
  // A real owner who signed up with the authentication service, and a demo person they invited.
  server_.reset();
  {
    // The rows go straight into the database file while the server is stopped. The enclosing block
    // matters: it releases the writer and then the store before restart() brings the server back
    // on that data.
    auto data = store::Store::open(data_.path() / "zavo.db");
    auto db = data->writer();
    db->execute_script(R"sql(
INSERT INTO organizations (id, name, created_at) VALUES
  ('org_real', 'Tōtara Electrical', '2026-12-01T00:00:00Z');
INSERT INTO users (id, display_name, email, created_at) VALUES
  ('6f1c2d7e-0b8a-4c1e-9a51-3f0d5b7c9e21', 'Wiremu Tane', 'wiremu@totara.example', '2026-12-01T00:00:00Z');
INSERT INTO memberships (user_id, organization_id, role) VALUES
  ('6f1c2d7e-0b8a-4c1e-9a51-3f0d5b7c9e21', 'org_real', 'admin'),
  ('usr_mere', 'org_real', 'approver');
)sql");
  }
  restart();

  const auto accounts = server().get("/v1/dev/accounts");
  // The list of accounts offered for development sign-in must leave out the real business,
  // including the demo person's membership of it.
  for (const auto& account : accounts.body["accounts"]) {
    EXPECT_NE(account["organization_id"], "org_real") << account.dump();
  }
  // The two pairs separate the conditions: a real person in a real business, then a demo person in
  // a real business. Both memberships exist in the database, so the 404 is not due to a missing
  // row.
  for (const auto& [user, organization] :
       {std::pair{"6f1c2d7e-0b8a-4c1e-9a51-3f0d5b7c9e21", "org_real"},
        std::pair{"usr_mere", "org_real"}}) {
    const auto reply =
        server().post("/v1/dev/login", {{"user_id", user}, {"organization_id", organization}});
    EXPECT_EQ(reply.status, 404) << user;
  }
  // The same demo person can sign in to a demo business, so the refusal above turned on the
  // business and not on the person.
  EXPECT_EQ(
      server()
          .post("/v1/dev/login", {{"user_id", "usr_mere"}, {"organization_id", demo::kHarbourside}})
          .status,
      200);
}

}  // namespace
}  // namespace zavo::testing
