// The phone line over HTTP: connecting a Twilio account against this server's own stand-in for the
// provider (the real client, over HTTP), choosing the number the receptionist answers, who may do
// what, and that the Auth Token never leaves the server in any form but sealed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <vector>

#include "app/command_line.h"
#include "areas/phone_line/phone_number_text.h"
#include "demo/demo_people.h"
#include "store/secret_box.h"
#include "support/data_file.h"
#include "support/temp_folder.h"
#include "support/test_server.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

const std::string kSid = "AC0123456789abcdef0123456789abcdef";
// Distinctive, so finding it anywhere means it leaked.
const std::string kToken = "tok3nNeverLeaves0123456789abcdef";
const std::string kHarbourPhone = "/v1/products/quen/businesses/qb_org_harbourside/phone";
// Belongs to another organization, whose admin is usr_hannah.
const std::string kRimuPhone = "/v1/products/quen/businesses/qb_org_rimu_physio/phone";

const std::string kSidForm =
    "That Account SID doesn't look right. It starts with AC and is 34 characters long.";
const std::string kNotAccepted =
    "Twilio didn't accept that Account SID and Auth Token. Check both and try again.";
// Expected with status 503 when the key file can't be used, for example because others may read
// it.
const std::string kNotReady =
    "Phone accounts can't be stored safely right now. ZAVO is fixing this.";

// Reads in binary mode, so the search sees the bytes as they are on disk. A file that can't be
// opened gives an empty string, which lets TearDown go on when SQLite has already removed the
// files beside the database.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A server on fresh demo data whose log, and every reply the test receives, are kept to be
// searched for the token when the test ends.
class PhoneLine : public ::testing::Test {
 protected:
  // TEST_F needs a fixture that can be built without arguments, hence the defaults. The derived
  // fixtures pass their own provider address or number of workers.
  explicit PhoneLine(settings::ServerSettings settings = {}, std::size_t workers = 0) {
    app::ApiServerOptions options;
    options.data_folder = data_.path();
    options.settings = std::move(settings);
    options.limits.workers = workers;
    options.log = [this](std::string_view line) {
      // Log lines can arrive on server threads while test threads record replies, so log_ and
      // seen_ are guarded by one mutex.
      const std::lock_guard lock(mutex_);
      log_.append(line).append("\n");
    };
    server_ = std::make_unique<TestServer>(std::move(options));
  }

  void TearDown() override {
    // The server goes first, so that it adds no log lines or rows while they are being searched.
    server_.reset();
    const std::lock_guard lock(mutex_);
    EXPECT_FALSE(log_.empty()) << "the log was captured";
    EXPECT_EQ(log_.find(kToken), std::string::npos) << "the token is in the log";
    EXPECT_EQ(seen_.find(kToken), std::string::npos) << "the token is in a reply";
    DataFile data(data_.path());
    // Joins the three columns into one text per row, so that a single search covers them.
    for (const auto& row :
         data.column("SELECT action || ' ' || correlation_id || ' ' || data FROM audit_events")) {
      EXPECT_EQ(row.find(kToken), std::string::npos) << "the token is in the activity log";
    }
    // A query shows only the current rows. The raw files can still hold replaced or deleted
    // content, and pages not yet moved out of the write-ahead log, so their bytes are searched as
    // well.
    for (const char* file : {"zavo.db", "zavo.db-wal", "zavo.db-shm"}) {
      EXPECT_EQ(file_bytes(data_.path() / file).find(kToken), std::string::npos)
          << "the token is in " << file;
    }
  }

  TestServer& server() { return *server_; }
  std::string token(const char* user_id, std::string_view organization = demo::kHarbourside) {
    return server_->dev_login(user_id, std::string(organization));
  }
  std::string admin() { return token("usr_mere"); }

  JsonReply send(const std::string& method, const std::string& path, const json& body,
                 const std::string& caller) {
    // A null body is sent as empty text, because dump() would turn it into the word "null".
    auto reply = server_->send(method, path, body.is_null() ? std::string() : body.dump(), caller);
    // Locked only once the reply is in. The log callback takes the same mutex, so holding it
    // during the request would block a server thread that wants to log, and the reply might never
    // come.
    const std::lock_guard lock(mutex_);
    // Both body and headers are kept. A request sent past this helper would escape the token
    // search in TearDown.
    seen_.append(reply.body.dump()).append("\n");
    for (const auto& [name, value] : reply.headers) {
      seen_.append(name).append(": ").append(value).append("\n");
    }
    return reply;
  }
  JsonReply connect(const std::string& caller, const std::string& sid = kSid,
                    const std::string& auth_token = kToken) {
    return send("PUT", kHarbourPhone + "/twilio",
                {{"account_sid", sid}, {"auth_token", auth_token}}, caller);
  }
  // Gives the body alone; tests that care about the status call send() themselves.
  json phone(const std::string& caller) { return send("GET", kHarbourPhone, nullptr, caller).body; }
  json phone_events(const std::string& caller) {
    return send("GET", "/v1/audit-events?category=phone", nullptr, caller).body["events"];
  }

  // The order matters: members are destroyed in reverse, so server_ goes before the log, the mutex
  // and the folder that it and its callback use.
  TempFolder data_;
  std::mutex mutex_;
  std::string log_;
  std::string seen_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(PhoneLine, ConnectsChoosesANumberThatTakesCallsAndDisconnects) {
  const auto caller = admin();
  // Before a connection the "twilio" object is absent and not null, which is why later checks ask
  // contains("twilio").
  EXPECT_EQ(phone(caller), json({{"zavo_line", false}, {"ready", true}}));

  // Spaces around what was pasted do not count.
  const auto connected = connect(caller, " " + kSid + " ", kToken + "\n");
  ASSERT_EQ(connected.status, 200) << connected.body;
  EXPECT_EQ(
      connected.body,
      json({{"zavo_line", false},
            {"ready", true},
            {"twilio",
             {{"name", "My first Twilio account"}, {"account", kSid}, {"last_error", nullptr}}}}));
  // The reply to connecting is the same state that a later read returns.
  EXPECT_EQ(phone(caller), connected.body);

  const auto numbers = send("GET", kHarbourPhone + "/numbers", nullptr, caller);
  ASSERT_EQ(numbers.status, 200) << numbers.body;
  // A number that only takes texts is still listed, marked with "voice" false; it is refused only
  // when somebody chooses it.
  EXPECT_EQ(numbers.body["numbers"], json::parse(R"json([
              {"phone_number": "+6498876543", "name": "Main line", "voice": true},
              {"phone_number": "+6448012345", "name": "Wellington office", "voice": true},
              {"phone_number": "+64211234567", "name": "Mobile (texts only)", "voice": false}])json"));

  // This number is in the account but can't take calls, while the next one isn't in the account at
  // all. Both give 422, each with its own sentence.
  const auto texts_only =
      send("POST", kHarbourPhone + "/number", {{"number", "+64211234567"}}, caller);
  EXPECT_EQ(texts_only.status, 422);
  EXPECT_EQ(texts_only.body["message"],
            "+64 21 123 4567 can only take texts, so calls can't reach your receptionist on it. "
            "Choose a number that takes calls.");
  const auto elsewhere =
      send("POST", kHarbourPhone + "/number", {{"number", "+6491111111"}}, caller);
  EXPECT_EQ(elsewhere.status, 422);
  EXPECT_EQ(elsewhere.body["message"],
            "That number isn't in your Twilio account. Choose one from the list.");
  // Neither refusal may leave a number behind.
  EXPECT_FALSE(phone(caller).contains("phone_number"));

  // Typed as people write it.
  const auto chosen =
      send("POST", kHarbourPhone + "/number", {{"number", "+64 9 887-6543"}}, caller);
  ASSERT_EQ(chosen.status, 200) << chosen.body;
  // Spaces and hyphens are dropped before the number is matched and stored, so "+64 9 887-6543"
  // becomes "+6498876543". The note groups it again for reading.
  EXPECT_EQ(chosen.body["phone_number"], "+6498876543");
  EXPECT_EQ(chosen.body["note"],
            "Calls to +64 9 887 6543 now reach your receptionist. Make a test call from your "
            "mobile to hear it answer.");
  EXPECT_EQ(chosen.body["twilio"]["last_error"], nullptr);
  const auto after = phone(caller);
  EXPECT_EQ(after["phone_number"], "+6498876543");
  EXPECT_FALSE(after.contains("note")) << "the note is shown once";

  const auto disconnected = send("DELETE", kHarbourPhone + "/twilio", nullptr, caller);
  ASSERT_EQ(disconnected.status, 200);
  // Disconnecting also clears the chosen number, so the state is the same as before the first
  // connection.
  EXPECT_EQ(disconnected.body, json({{"zavo_line", false}, {"ready", true}}));
  EXPECT_EQ(send("GET", kHarbourPhone + "/numbers", nullptr, caller).body["message"],
            "Connect your Twilio account first.");

  const auto events = phone_events(caller);
  // One event for each change that went through, newest first; the two refused numbers left none.
  ASSERT_EQ(events.size(), 3u) << events;
  EXPECT_EQ(events[0]["action"], "phone.twilio_disconnected");
  // The metadata is compared as a whole, so an additional field would fail. The disconnection also
  // records the number that was given up.
  EXPECT_EQ(events[0]["metadata"], json({{"account_sid", kSid}, {"phone_number", "+6498876543"}}));
  EXPECT_EQ(events[1]["action"], "phone.number_chosen");
  EXPECT_EQ(events[1]["metadata"], json({{"account_sid", kSid}, {"phone_number", "+6498876543"}}));
  EXPECT_EQ(events[2]["action"], "phone.twilio_connected");
  EXPECT_EQ(events[2]["metadata"], json({{"account_sid", kSid}}));
}

TEST_F(PhoneLine, ChecksTheFormBeforeAskingAndTellsWhatTwilioRefused) {
  struct Case {
    const char* what;
    std::string sid;
    std::string auth_token;
    std::string message;
  };
  // Several values miss by one. The SID ending in g has the right 34 characters but one letter
  // outside a to f, and kSid with "0" added has 35. A token of spaces counts as empty once
  // trimmed, and 65 characters is one past the limit.
  const Case cases[] = {
      {"a short sid", "AC0123", kToken, kSidForm},
      {"a sid of another kind", "PN0123456789abcdef0123456789abcdef", kToken, kSidForm},
      {"a sid with letters past f", "AC0123456789abcdef0123456789abcdeg", kToken, kSidForm},
      {"a sid one digit long", kSid + "0", kToken, kSidForm},
      {"no token", kSid, "", "Enter the Auth Token from your Twilio console."},
      {"a token of spaces", kSid, "   ", "Enter the Auth Token from your Twilio console."},
      {"a token past 64 characters", kSid, std::string(65, 'a'),
       "That Auth Token is too long. Copy it again from your Twilio console."},
      // The form cannot know a token's length; the provider refuses it.
      {"a token one short", kSid, kToken.substr(1), kNotAccepted},
      {"a token one long", kSid, kToken + "x", kNotAccepted},
  };
  const auto caller = admin();
  for (const auto& c : cases) {
    const auto reply = connect(caller, c.sid, c.auth_token);
    EXPECT_EQ(reply.status, 422) << c.what;
    EXPECT_EQ(reply.body["message"], c.message) << c.what;
  }
  // A number where text belongs is a malformed request, so it gets 400, unlike the 422 for text
  // that is wrong.
  const auto not_text =
      send("PUT", kHarbourPhone + "/twilio", {{"account_sid", 12}, {"auth_token", kToken}}, caller);
  EXPECT_EQ(not_text.status, 400);
  // Checked once after all the attempts: none of them stored an account or wrote an event.
  EXPECT_EQ(phone(caller), json({{"zavo_line", false}, {"ready", true}}));
  EXPECT_TRUE(phone_events(caller).empty());
}

TEST_F(PhoneLine, OnlyAnAdminOfTheBusinessChangesItsLine) {
  struct Case {
    const char* method;
    std::string path;
    json body;
    int member;  // a viewer of the business
    int operator_;
    int other_business;  // the admin of another business
  };
  // Members may read the state of the line but not list numbers or change anything. The admin of
  // another business gets 404 even for reading, as if the business did not exist.
  const Case cases[] = {
      {"GET", kHarbourPhone, nullptr, 200, 200, 404},
      {"PUT",
       kHarbourPhone + "/twilio",
       {{"account_sid", kSid}, {"auth_token", kToken}},
       403,
       403,
       404},
      {"GET", kHarbourPhone + "/numbers", nullptr, 403, 403, 404},
      {"POST", kHarbourPhone + "/number", {{"number", "+6498876543"}}, 403, 403, 404},
      {"DELETE", kHarbourPhone + "/twilio", nullptr, 403, 403, 404},
  };
  const auto viewer = token("usr_ana");
  const auto operator_ = token("usr_jordan");
  const auto rimu_admin = token("usr_hannah", demo::kRimuPhysio);
  for (const auto& c : cases) {
    const std::string label = std::string(c.method) + " " + c.path;
    EXPECT_EQ(send(c.method, c.path, c.body, viewer).status, c.member) << label;
    EXPECT_EQ(send(c.method, c.path, c.body, operator_).status, c.operator_) << label;
    const auto other = send(c.method, c.path, c.body, rimu_admin);
    EXPECT_EQ(other.status, c.other_business) << label;
    EXPECT_EQ(other.body["message"], "That business isn't one of yours.") << label;
    // An empty token stands for a caller who has not signed in.
    EXPECT_EQ(send(c.method, c.path, c.body, "").status, 401) << label;
  }
  EXPECT_FALSE(phone(admin()).contains("twilio"));
}

TEST_F(PhoneLine, DemoBusinessesStartOneOnZavosLineAndOneNotConnected) {
  // This business has no number yet. The other one has a number and no "twilio" object, because
  // its line is ZAVO's own.
  EXPECT_EQ(phone(admin()), json({{"zavo_line", false}, {"ready", true}}));
  const auto rimu = send("GET", kRimuPhone, nullptr, token("usr_hannah", demo::kRimuPhysio));
  EXPECT_EQ(rimu.body,
            json({{"zavo_line", true}, {"ready", true}, {"phone_number", "+6448017700"}}));
}

TEST_F(PhoneLine, AStoredTokenThatNoLongerWorksIsToldAndKept) {
  const auto caller = admin();
  ASSERT_EQ(connect(caller).status, 200);
  DataFile data(data_.path());
  // Uses the server's own key, so the token sealed below can be opened again. Only the first 64
  // characters of the file are the key; a line end after them must not become part of it.
  const store::SecretBox box(file_bytes(data_.path() / "sealing.key").substr(0, 64));
  // As if the owner made a new token in Twilio's console: the provider refuses the saved one.
  data.run("UPDATE phone_lines SET sealed_token = ?", {box.seal(std::string(31, 'r'))});

  const auto numbers = send("GET", kHarbourPhone + "/numbers", nullptr, caller);
  const std::string refused =
      "Twilio no longer accepts the saved Account SID and Auth Token. Disconnect Twilio and "
      "connect it again with the current Auth Token.";
  // The fault lies in what was saved earlier and not in what this caller sent, so the status is
  // 409 and not the 422 given for a wrong token on the form.
  EXPECT_EQ(numbers.status, 409);
  EXPECT_EQ(numbers.body["message"], refused);
  const auto chosen = send("POST", kHarbourPhone + "/number", {{"number", "+6498876543"}}, caller);
  EXPECT_EQ(chosen.status, 409);
  // The refusal is stored with the account, so a later read shows it too. The account stays until
  // somebody disconnects it.
  EXPECT_EQ(phone(caller)["twilio"]["last_error"], refused);

  // Sealed under another key, or changed: it cannot be opened at all.
  data.run("UPDATE phone_lines SET sealed_token = ?",
           {store::SecretBox("another key").seal(kToken.substr(0, 8))});
  // Opening the sealed token fails here before the provider can be asked, so the sentence differs
  // from the refusal above.
  EXPECT_EQ(send("GET", kHarbourPhone + "/numbers", nullptr, caller).body["message"],
            "ZAVO can't read the saved Twilio Auth Token any more. Disconnect Twilio and connect "
            "it again.");

  // Connecting works on top of an existing account: the unreadable token is replaced without
  // disconnecting first.
  ASSERT_EQ(connect(caller).status, 200);
  EXPECT_EQ(phone(caller)["twilio"]["last_error"], nullptr) << "connecting again starts afresh";
}

// A free function, because the base class receives its settings before the derived fixture's own
// part is built.
settings::ServerSettings unreachable_provider() {
  settings::ServerSettings settings;
  // Port 1 on the loopback: nothing listens, the connection is refused at once.
  settings.phone.provider_api_url = "http://127.0.0.1:1";
  return settings;
}

class UnreachableProvider : public PhoneLine {
 protected:
  UnreachableProvider() : PhoneLine(unreachable_provider()) {}
};

TEST_F(UnreachableProvider, SaysSoAndStoresNothing) {
  const auto caller = admin();
  const auto reply = connect(caller);
  // The form was in order and the provider could not be reached, so the answer is 502 and not 422.
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(reply.body["message"], "ZAVO couldn't reach Twilio just now. Try again in a minute.");
  EXPECT_FALSE(phone(caller).contains("twilio"));
}

// Two workers: each request waiting on the stand-in holds one, and the stand-in's answer needs
// another.
class TwoWorkers : public PhoneLine {
 protected:
  TwoWorkers() : PhoneLine({}, 2) {}
};

TEST_F(TwoWorkers, RequestsToTheStandInNeverTakeEveryWorker) {
  const auto caller = admin();
  std::vector<std::future<JsonReply>> replies;
  // Six requests against two workers, so more are under way than the server can hold at once.
  for (int i = 0; i < 6; ++i) {
    // The async policy gives each request a thread of its own. The default policy could run them
    // one by one inside get(), and they would never compete for workers. The threads share
    // "caller" by reference, which outlives them because the loop below waits for each.
    replies.push_back(std::async(std::launch::async, [&] { return connect(caller); }));
  }
  int connected = 0;
  for (auto& future : replies) {
    const auto reply = future.get();
    if (reply.status == 200) {
      ++connected;
    } else {
      // Turned away at once rather than left waiting for a worker that never comes.
      EXPECT_EQ(reply.status, 503) << reply.body;
      EXPECT_EQ(reply.body["message"],
                "ZAVO is busy with other requests to Twilio. Try again in a moment.");
    }
  }
  // How many get through depends on timing, so just one is required. Without this check, a server
  // that turned everybody away would pass.
  EXPECT_GE(connected, 1);
}

// The authentication service is elsewhere, so nothing of the stand-in needs the sealing key.
settings::ServerSettings hosted_sign_in() {
  settings::ServerSettings settings;
  settings.auth_service =
      settings::AuthServiceSettings{"https://auth.example.com", "publishable", ""};
  return settings;
}

TEST(PhoneLineSealing, TheKeyIsPreparedWhoeverAnswersSignIn) {
  struct Case {
    const char* what;
    std::optional<settings::AuthServiceSettings> auth_service;
    // When true, the test writes the key file itself with mode 0644. When false there is no file
    // at the start and the server has to prepare one.
    bool key_readable_by_others;
    bool ready;
  };
  const Case cases[] = {
      {"no sign-in service", std::nullopt, false, true},
      {"a hosted sign-in service", hosted_sign_in().auth_service, false, true},
      {"a key file others may read", std::nullopt, true, false},
      {"a hosted service and a key file others may read", hosted_sign_in().auth_service, true,
       false},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so that a key made in one can't be picked up by the next.
    TempFolder data;
    if (c.key_readable_by_others) {
      // The temporary stream closes the file at the end of this statement, before chmod runs.
      // Setting the mode explicitly keeps the umask from deciding it.
      std::ofstream(data.path() / "sealing.key") << std::string(64, 'k') << "\n";
      ::chmod((data.path() / "sealing.key").c_str(), 0644);
    }
    settings::ServerSettings settings;
    settings.auth_service = c.auth_service;
    TestServer server(data.path(), settings);
    const auto caller = server.dev_login("usr_mere", std::string(demo::kHarbourside));
    // The server still starts and answers reads with a key it won't use. What it reports as
    // "ready" must match what connecting then does, 200 or 503.
    EXPECT_EQ(server.get(kHarbourPhone, caller).body["ready"], c.ready) << c.what;
    const auto reply =
        server.send("PUT", kHarbourPhone + "/twilio",
                    json({{"account_sid", kSid}, {"auth_token", kToken}}).dump(), caller);
    EXPECT_EQ(reply.status, c.ready ? 200 : 503) << c.what;
    if (!c.ready) {
      EXPECT_EQ(reply.body["message"], kNotReady) << c.what;
    }
  }
}

// The same unusable key that only blocks connecting a phone account in the test above stops the
// server from starting here, because an authentication service is set with its default values.
TEST(PhoneLineSealing, TheStandInCannotStartWithoutTheKey) {
  TempFolder data;
  std::ofstream(data.path() / "sealing.key") << std::string(64, 'k') << "\n";
  ::chmod((data.path() / "sealing.key").c_str(), 0644);
  settings::ServerSettings settings;
  settings.auth_service = settings::AuthServiceSettings{};
  EXPECT_THROW(TestServer(data.path(), settings), std::runtime_error);
}

TEST(ReadableNumber, GroupsNewZealandNumbersAsTheyAreDialled) {
  struct Case {
    const char* e164;
    const char* readable;
  };
  // After +64 comes the area code, one digit for 9, 4 and 3 but two for 21. The rest splits by
  // length: seven digits as 3 and 4, six as 3 and 3, eight as 4 and 4. A number that is already
  // grouped comes back unchanged, so formatting it twice does no harm.
  const Case cases[] = {
      {"+6498876543", "+64 9 887 6543"},
      {"+6448017700", "+64 4 801 7700"},
      {"+64211234567", "+64 21 123 4567"},
      {"+6421123456", "+64 21 123 456"},
      {"+642112345678", "+64 21 1234 5678"},
      {"+6431234567", "+64 3 123 4567"},
      // Too short or long for a New Zealand number, or not one: left as they are.
      {"+64912345", "+64912345"},
      {"+641234567890123", "+641234567890123"},
      {"+61212345678", "+61212345678"},
      {"+64 9 887 6543", "+64 9 887 6543"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(areas::phone_line::readable_number(c.e164), c.readable) << c.e164;
  }
}

// The real provider replaces the stand-in from the command line; the token only ever travels over
// TLS.
TEST(PhoneProviderSetting, OnlyAnHttpsAddressReplacesTheStandIn) {
  // An empty second value means the argument must be refused. A single slash at the end is
  // dropped, while a longer path or a scheme other than https is an error and is not corrected.
  const std::vector<std::pair<std::string_view, std::string>> cases = {
      {"https://api.twilio.com", "https://api.twilio.com"},
      {"https://api.twilio.com/", "https://api.twilio.com"},
      {"http://api.twilio.com", ""},
      {"https://api.twilio.com/2010-04-01", ""},
      {"ftp://api.twilio.com", ""},
  };
  for (const auto& [value, kept] : cases) {
    const std::vector<std::string_view> arguments = {"--phone-provider-url", value};
    const auto parsed = app::parse_command_line(arguments);
    if (kept.empty()) {
      ASSERT_TRUE(std::holds_alternative<app::CommandLineProblem>(parsed)) << value;
    } else {
      // The kind of result is asserted first, because std::get throws when the variant holds the
      // other one.
      ASSERT_TRUE(std::holds_alternative<app::CommandLine>(parsed)) << value;
      EXPECT_EQ(std::get<app::CommandLine>(parsed).phone_provider_url, kept) << value;
    }
  }
  const std::vector<std::string_view> none;
  const auto defaults = std::get<app::CommandLine>(app::parse_command_line(none));
  EXPECT_EQ(defaults.phone_provider_url, "");
  EXPECT_EQ(defaults.speech_program, "espeak-ng");
}

}  // namespace
}  // namespace zavo::testing
