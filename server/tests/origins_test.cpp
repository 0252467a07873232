// Who may talk to the server from a browser, where it may listen, and what it leaves on disk and
// in its log.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "support/raw_client.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using app::CommandLine;
using app::CommandLineProblem;
using app::parse_command_line;

// Takes a vector so that a braced list, even an empty one, can be passed straight from a test. The
// result holds either the options or the problem that stopped them.
std::variant<CommandLine, CommandLineProblem> parsed(std::vector<std::string_view> arguments) {
  return parse_command_line(arguments);
}

TEST(ConsoleOriginOption, NamesEachOriginTheConsoleIsServedFrom) {
  const auto none = parsed({});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(none));
  EXPECT_TRUE(std::get<CommandLine>(none).console_origins.empty()) << "the settings' default";

  // The option may be repeated and its values gather in the order given. The trailing slash of the
  // second is dropped, so it is kept in the form a browser sends in its Origin header.
  const auto two = parsed({"--console-origin", "http://127.0.0.1:41234", "--console-origin",
                           "https://console.example/"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(two));
  EXPECT_EQ(std::get<CommandLine>(two).console_origins,
            (std::vector<std::string>{"http://127.0.0.1:41234", "https://console.example"}));

  // In turn: no scheme, a path after the port, a user name, a scheme other than http or https, no
  // host, and a wildcard.
  for (const std::string_view value :
       {"127.0.0.1:4173", "http://127.0.0.1:4173/app", "http://user@127.0.0.1:4173",
        "appshell://localhost", "http://", "*"}) {
    const auto refused = parsed({"--console-origin", value});
    ASSERT_TRUE(std::holds_alternative<CommandLineProblem>(refused)) << value;
    EXPECT_EQ(std::get<CommandLineProblem>(refused).message,
              "The option --console-origin needs an origin: http or https, a host and perhaps a "
              "port, such as http://127.0.0.1:4173.");
  }
}

TEST(BindOption, DevelopmentSignInListensOnLoopbackOnly) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool starts;
  };
  const Case cases[] = {
      {{}, true},
      {{"--bind", "127.0.0.1"}, true},
      {{"--bind", "127.0.0.2"}, true},
      {{"--bind", "localhost"}, true},
      {{"--bind", "::1"}, true},
      {{"--bind", "[::1]"}, true},
      {{"--bind", "0.0.0.0"}, false},
      {{"--bind", "::"}, false},
      {{"--bind", "192.168.1.20"}, false},
      {{"--bind", "127.0.0.1.example"}, false},
      {{"--bind", "0.0.0.0", "--no-dev-sign-in"}, true},
      {{"--no-dev-sign-in", "--bind", "192.168.1.20"}, true},
  };
  for (const auto& c : cases) {
    const std::string name = c.arguments.empty() ? "(none)" : std::string(c.arguments.back());
    const auto result = parsed(c.arguments);
    EXPECT_EQ(std::holds_alternative<CommandLine>(result), c.starts) << name;
    // Runs for refused rows alone; the line above has already settled whether a refusal was due.
    if (const auto* problem = std::get_if<CommandLineProblem>(&result)) {
      EXPECT_NE(problem->message.find("Pass --no-dev-sign-in to listen on "), std::string::npos)
          << problem->message;
    }
  }
}

// A missing header comes back as "", so comparing with "" is how the tests below assert that a
// header was not sent.
std::string header_of(const JsonReply& reply, const std::string& name) {
  const auto found = reply.headers.find(name);
  return found == reply.headers.end() ? std::string() : found->second;
}

// A server with one named console origin, set up anew for each test. `data_` is declared before
// `server_` so that the folder exists when the server starts and outlives it on the way down.
class NamedConsole : public ::testing::Test {
 protected:
  static constexpr const char* kConsole = "http://127.0.0.1:41234";

  static settings::ServerSettings named_console() {
    settings::ServerSettings settings;
    settings.console_origins = {kConsole};
    settings.auth_service = settings::AuthServiceSettings{};
    settings.auth_stand_in.password_iterations = 1000;
    return settings;
  }

  // The Origin and Access-Control-Request-Method headers on an OPTIONS request are what mark it as
  // a CORS preflight.
  JsonReply preflight(const std::string& origin) {
    return server_.send("OPTIONS", "/v1/dev/login", "", "", "",
                        {{"Origin", origin}, {"Access-Control-Request-Method", "POST"}});
  }

  TempFolder data_;
  TestServer server_{data_.path(), named_console()};
};

TEST_F(NamedConsole, OnlyTheNamedOriginsAndTheDesktopShellMayCall) {
  struct Case {
    std::string origin;
    bool allowed;
  };
  // Scheme case is ignored, but the host is compared as text: localhost with the console's own
  // port is still refused, although it usually names the same machine. The server's own address
  // gets no exception either.
  const Case cases[] = {
      {kConsole, true},
      {"HTTP://127.0.0.1:41234", true},
      {"appshell://localhost", true},
      {"https://appshell.localhost", true},
      {"http://127.0.0.1:4173", false},
      {"http://localhost:5173", false},
      {"http://localhost:41234", false},
      {"http://127.0.0.1:" + std::to_string(server_.port()), false},
  };
  for (const auto& c : cases) {
    const auto reply = preflight(c.origin);
    EXPECT_EQ(reply.status, c.allowed ? 204 : 403) << c.origin;
    // An allowed origin is echoed exactly as it was sent, capital HTTP included, not in the form
    // the settings hold.
    EXPECT_EQ(header_of(reply, "Access-Control-Allow-Origin"), c.allowed ? c.origin : "")
        << c.origin;
  }
}

TEST_F(NamedConsole, GoogleSignInReturnsOnlyToTheConsoleOrTheShellsReceiver) {
  struct Case {
    std::string redirect_to;
    bool allowed;
  };
  // The loopback address with port 47801 is allowed without being named in the settings, while the
  // same host with port 4173 is not, so the port decides.
  const Case cases[] = {
      {std::string(kConsole) + "/", true}, {"http://127.0.0.1:47801/", true},
      {"appshell://localhost", true},      {"http://127.0.0.1:4173/", false},
      {"http://localhost:8080/", false},
  };
  for (const auto& c : cases) {
    // Without a code challenge, an allowed address is sent back the error at once.
    const auto reply = server_.send("GET",
                                    "/auth/v1/authorize?provider=google&redirect_to=" +
                                        httplib::detail::encode_query_param(c.redirect_to),
                                    "");
    EXPECT_EQ(reply.status, c.allowed ? 303 : 400) << c.redirect_to;
    // For a refused address the Location header is missing, reads as "" and fails the prefix test,
    // which is the false expected.
    EXPECT_EQ(header_of(reply, "Location").starts_with(c.redirect_to + "?error="), c.allowed)
        << c.redirect_to;
  }
}

// Masks off the file type and keeps the permission bits. If stat fails, `info` stays zeroed and
// the result is 0, so the caller's comparison fails as well.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(DataFolder, TheDatabaseAndItsFolderAreTheOwnersOnly) {
  TempFolder parent;
  // This subfolder does not exist yet, so the server has to create it and its mode is the server's
  // doing rather than TempFolder's.
  const auto folder = parent.path() / "made-by-the-server";
  const std::vector<std::string> files = {"zavo.db", "zavo.db-wal", "zavo.db-shm"};
  {
    // The modes are read while this server runs, because SQLite normally removes the -wal and -shm
    // files when the last connection closes. The end of the block stops it before the second
    // server opens the same folder.
    TestServer server(folder);
    ASSERT_EQ(
        server.post("/v1/dev/signup", {{"business_name", "Tui Ltd"}, {"your_name", "Ana"}}).status,
        200);
    EXPECT_EQ(mode_of(folder), 0700u);
    for (const auto& file : files) {
      EXPECT_EQ(mode_of(folder / file), 0600u) << file;
    }
  }
  // A folder an older server left readable to others is tightened on the next start.
  ::chmod((folder / "zavo.db").c_str(), 0644);
  TestServer again(folder);
  ASSERT_EQ(again.get("/v1/auth/config").status, 200);
  for (const auto& file : files) {
    EXPECT_EQ(mode_of(folder / file), 0600u) << file;
  }
}

TEST(RequestLogLines, AnEncodedLineBreakInAPathStaysOnItsLine) {
  TempFolder data;
  // The log callback may run on a server thread, hence the lock. The mutex and the lines are
  // declared before the server so that they are still there for anything it logs while shutting
  // down.
  std::mutex mutex;
  std::vector<std::string> lines;
  app::ApiServerOptions options;
  options.data_folder = data.path();
  options.log = [&](std::string_view line) {
    const std::lock_guard lock(mutex);
    lines.emplace_back(line);
  };
  TestServer server(std::move(options));

  net::testing::RawClient client(server.port());
  // Sent raw so that no client library re-encodes the path. It holds an encoded CR LF, an encoded
  // escape character and text that would pass for a second request line.
  ASSERT_TRUE(client.send("GET /x%0d%0aGET%20/v1/admin%20200%1b%5b2J HTTP/1.1\r\nHost: 127.0.0.1:" +
                          std::to_string(server.port()) + "\r\n\r\n"));
  const auto reply = client.read_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 404);

  const std::lock_guard lock(mutex);
  ASSERT_EQ(lines.size(), 1u);
  // Compares what comes before the status. Spaces are decoded, while CR, LF and escape appear as a
  // backslash, x and two hex digits; the rest of the terminal sequence, [2J, is plain text once
  // its escape character is spelled out.
  EXPECT_EQ(lines[0].substr(0, lines[0].find(" 404 ")),
            "GET /x\\x0d\\x0aGET /v1/admin 200\\x1b[2J");
}

}  // namespace
}  // namespace zavo::testing
