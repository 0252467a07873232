// The stand-in under hostile clients: guessing passwords, spraying addresses, locking out someone
// else, telling who has an account, holding up the server with slow hashes, and reading real
// accounts' mail through the development aids.
#include <httplib.h>

#include <future>
#include <set>

#include "auth_service/account_store.h"
#include "auth_service/auth_schema.h"
#include "auth_service/client_address.h"
#include "auth_service/hash_pool.h"
#include "auth_service/password_hash.h"
#include "auth_service/throttle.h"
#include "auth_service_fixture.h"
#include "store/schema.h"

namespace zavo::testing {
namespace {

using auth_service::hash_work_done;

constexpr int kRounds = 1000;
// Enough rounds that a hash takes most of a second, so other calls can be seen overtaking it.
constexpr int kSlowRounds = 2'000'000;
constexpr std::string_view kOwnPassword = "harakeke weaving 2026";
constexpr std::string_view kNewPassword = "kawakawa tea at dawn";
// Real people next to the demo ones: one with a password of their own, one from Google.
const std::string kOwner = "owner@kowhai.test";
const std::string kGoogleUser = "kiwi@example.test";

// Hashes done and their rounds in all since the meter was made.
class WorkMeter {
 public:
  std::uint64_t hashes() const { return hash_work_done().hashes - start_.hashes; }
  std::uint64_t rounds() const { return hash_work_done().rounds - start_.rounds; }

 private:
  auth_service::HashWork start_ = hash_work_done();
};

// Runs `change` on a connection of its own to the server's file.
template <typename Change>
void in_file(const StandIn& stand_in, Change change) {
  auto data = store::Store::open(stand_in.data_folder() / "zavo.db");
  auto db = data->writer();
  change(*db);
}

void add_real_accounts(const StandIn& stand_in, int rounds) {
  in_file(stand_in, [&](store::Connection& db) {
    const auto now = store::now();
    auth_service::create_account(
        db, {kOwner, auth_service::hash_password(kOwnPassword, rounds), "email", true, false}, now);
    auth_service::create_account(db, {kGoogleUser, std::nullopt, "google", true, false}, now);
  });
}

void give_own_password(const StandIn& stand_in, const std::string& email,
                       std::string_view password) {
  in_file(stand_in, [&](store::Connection& db) {
    db.prepare("UPDATE auth_accounts SET password_hash = ? WHERE email = ?")
        .bind_all(auth_service::hash_password(password, kRounds), email)
        .run();
  });
}

std::size_t throttle_rows(store::Connection& db) {
  auto row = db.prepare("SELECT COUNT(*) FROM auth_throttle");
  row.step();
  return static_cast<std::size_t>(row.integer(0));
}

// A call from `source` instead of 127.0.0.1. Linux routes all of 127.0.0.0/8 to this machine, so
// each loopback address is another client to the server.
JsonReply post_from(const StandIn& stand_in, const std::string& source, const std::string& path,
                    const nlohmann::json& body, httplib::Headers headers = {}) {
  httplib::Client client("127.0.0.1", stand_in.server().port());
  client.set_interface(source);
  headers.emplace("apikey", stand_in.publishable_key());
  const auto result = client.Post(path.c_str(), headers, body.dump(), "application/json");
  if (!result) {
    throw std::runtime_error("the server did not answer a call from " + source);
  }
  return {result->status, nlohmann::json::parse(result->body, nullptr, false), result->headers};
}

JsonReply sign_in_from(const StandIn& stand_in, const std::string& source, const std::string& email,
                       std::string_view password, httplib::Headers headers = {}) {
  return post_from(stand_in, source, "/auth/v1/token?grant_type=password",
                   {{"email", email}, {"password", password}}, std::move(headers));
}

bool is_too_many_tries(const JsonReply& reply) {
  return reply.status == 429 &&
         reply.body.value("message", "") == "Too many tries. Wait a few minutes, then try again.";
}

// Waits until `meter` has seen a hash begin; false if none began within half a minute.
bool hash_began(const WorkMeter& meter, std::uint64_t hashes = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (meter.hashes() < hashes) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(AuthHostile, EveryPasswordCheckCostsOneHashAndEveryRefusalReadsAlike) {
  StandIn stand_in;
  add_real_accounts(stand_in, kRounds);
  const std::string mere_password = "pōhutukawa in bloom";
  give_own_password(stand_in, "mere@kowhai.test", mere_password);
  const auto unknown = stand_in.sign_in("nobody@kowhai.test", "whatever it may be");
  ASSERT_EQ(unknown.status, 400);
  ASSERT_EQ(unknown.body["error_code"], "invalid_credentials");

  struct Case {
    std::string what;
    std::string email;
    std::string password;
    int status;
  };
  const Case cases[] = {
      {"another unknown address", "someone@example.test", "whatever it may be", 400},
      {"a real owner's wrong password", kOwner, "not the password", 400},
      {"the development password for a real owner", kOwner, std::string(kDemoPassword), 400},
      {"the development password for a Google account", kGoogleUser, std::string(kDemoPassword),
       400},
      {"a demo account's wrong password", "aroha@kowhai.test", "not the password", 400},
      {"the development password for a demo account with its own password", "mere@kowhai.test",
       std::string(kDemoPassword), 400},
      {"an address of 100,000 characters", std::string(100'000, 'a') + "@kowhai.test",
       "whatever it may be", 400},
      {"a real owner's address in other letters and spaces", "  OWNER@Kowhai.TEST ",
       "not the password", 400},
      {"a real owner's own password", kOwner, std::string(kOwnPassword), 200},
      {"a demo account's own password", "mere@kowhai.test", mere_password, 200},
      {"the development password for a demo account", "aroha@kowhai.test",
       std::string(kDemoPassword), 200},
  };
  for (const auto& c : cases) {
    const WorkMeter meter;
    const auto reply = stand_in.sign_in(c.email, c.password);
    EXPECT_EQ(reply.status, c.status) << c.what;
    if (c.status == 400) {
      EXPECT_EQ(reply.body, unknown.body) << c.what;
    }
    EXPECT_EQ(meter.hashes(), 1u) << c.what;
    EXPECT_EQ(meter.rounds(), static_cast<std::uint64_t>(kRounds)) << c.what;
  }
}

TEST(AuthHostile, SignUpAnswersAlikeAndCostsAlikeWhoeverHasTheAddress) {
  StandIn stand_in;
  add_real_accounts(stand_in, kRounds);
  std::string earlier_id;
  in_file(stand_in, [&](store::Connection& db) {
    earlier_id = auth_service::create_account(db, {"kea@kowhai.test", "old", "email", false, false},
                                              store::now())
                     .id;
  });

  // What differs between any two sign-ups (the address, the new id, the time) taken out.
  const auto shape = [](nlohmann::json user) {
    for (const char* key : {"id", "email", "created_at", "updated_at", "confirmation_sent_at"}) {
      EXPECT_TRUE(user[key].is_string()) << key;
      user[key] = "";
    }
    return user;
  };
  struct Case {
    std::string what;
    std::string email;
    bool gets_code;
  };
  const Case cases[] = {
      {"a new address", "tui@kowhai.test", true},
      {"a demo account", "mere@kowhai.test", false},
      {"a real owner", kOwner, false},
      {"a Google account", kGoogleUser, false},
      {"an unconfirmed earlier sign-up", "kea@kowhai.test", true},
  };
  std::optional<nlohmann::json> first;
  std::set<std::string> ids = {earlier_id};
  for (const auto& c : cases) {
    const WorkMeter meter;
    const auto reply =
        stand_in.call("POST", "/auth/v1/signup", {{"email", c.email}, {"password", kNewPassword}});
    ASSERT_EQ(reply.status, 200) << c.what << reply.body.dump();
    EXPECT_EQ(meter.hashes(), 1u) << c.what;
    EXPECT_EQ(meter.rounds(), static_cast<std::uint64_t>(kRounds)) << c.what;
    EXPECT_EQ(reply.body["email"], c.email) << c.what;
    EXPECT_EQ(reply.body["created_at"], reply.body["confirmation_sent_at"]) << c.what;
    EXPECT_TRUE(ids.insert(reply.body["id"].get<std::string>()).second)
        << c.what << ": an id seen before";
    const auto shaped = shape(reply.body);
    if (!first) {
      first = shaped;
    }
    EXPECT_EQ(shaped, *first) << c.what;
    EXPECT_EQ(stand_in.last_mail(c.email)["code"].is_string(), c.gets_code) << c.what;
  }
  EXPECT_EQ(stand_in.sign_in(kOwner, std::string(kOwnPassword)).status, 200)
      << "the owner's password stays";
  const auto verified = stand_in.call("POST", "/auth/v1/verify",
                                      {{"email", "kea@kowhai.test"},
                                       {"token", stand_in.last_mail("kea@kowhai.test")["code"]},
                                       {"type", "signup"}});
  ASSERT_EQ(verified.status, 200) << verified.body.dump();
  EXPECT_EQ(stand_in.sign_in("kea@kowhai.test", std::string(kNewPassword)).status, 200);
}

TEST(AuthHostile, AStrangersWrongPasswordsDoNotLockOutTheOwner) {
  StandIn stand_in;
  const std::string stranger = "127.0.0.2";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sign_in_from(stand_in, stranger, "mere@kowhai.test", "not the password").status, 400)
        << i;
  }
  EXPECT_TRUE(is_too_many_tries(
      sign_in_from(stand_in, stranger, "mere@kowhai.test", std::string(kDemoPassword))));
  EXPECT_TRUE(is_too_many_tries(sign_in_from(stand_in, stranger, "mere@kowhai.test",
                                             std::string(kDemoPassword),
                                             {{"X-Forwarded-For", "127.0.0.1"}})))
      << "a header does not make the stranger someone else";
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword)).status, 200)
      << "the owner signs in from their own address";
}

TEST(AuthHostile, SprayingManyAddressesFromOneClientIsStopped) {
  StandIn stand_in;
  const std::string sprayer = "127.0.0.3";
  for (int i = 0; i < auth_service::kClientPasswordTries.most; ++i) {
    const auto reply =
        sign_in_from(stand_in, sprayer, "guess" + std::to_string(i) + "@kowhai.test",
                     "whatever it may be", {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}});
    EXPECT_EQ(reply.status, 400) << i;
  }
  const WorkMeter meter;
  EXPECT_TRUE(is_too_many_tries(
      sign_in_from(stand_in, sprayer, "one-more@kowhai.test", "whatever it may be")));
  EXPECT_TRUE(
      is_too_many_tries(post_from(stand_in, sprayer, "/auth/v1/signup",
                                  {{"email", "new@kowhai.test"}, {"password", kNewPassword}})))
      << "sign-ups cost a hash too";
  EXPECT_EQ(meter.hashes(), 0u) << "a refusal costs no hash";
  EXPECT_EQ(
      sign_in_from(stand_in, "127.0.0.4", "one-more@kowhai.test", "whatever it may be").status, 400)
      << "other clients are not held up";
}

TEST(AuthHostile, RightPasswordsFromOneSharedAddressNeverRunOutOfTries) {
  StandIn stand_in;
  const std::string office = "127.0.0.5";
  for (int i = 0; i < auth_service::kClientPasswordTries.most + 5; ++i) {
    ASSERT_EQ(sign_in_from(stand_in, office, "mere@kowhai.test", std::string(kDemoPassword)).status,
              200)
        << i;
  }
  EXPECT_EQ(sign_in_from(stand_in, office, "guess@kowhai.test", "whatever it may be").status, 400)
      << "a wrong try after many right ones is still only wrong";
}

TEST(AuthHostile, PasswordHashesHoldUpNoOtherCall) {
  StandIn stand_in({.password_iterations = kSlowRounds});
  const auto admin = stand_in.demo_admin_at_aal2();
  ASSERT_EQ(admin.status, 200) << admin.body.dump();
  const std::string aal2 = admin.body["access_token"];
  std::string refresh = admin.body["refresh_token"];
  ASSERT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}}).status, 200);
  const auto recovered = stand_in.call("POST", "/auth/v1/verify",
                                       {{"email", "mere@kowhai.test"},
                                        {"token", stand_in.last_mail("mere@kowhai.test")["code"]},
                                        {"type", "recovery"}});
  ASSERT_EQ(recovered.status, 200) << recovered.body.dump();
  const std::string mere = recovered.body["access_token"];

  struct Case {
    std::string what;
    std::function<JsonReply()> call;
    int status;
  };
  const Case cases[] = {
      {"a wrong password",
       [&] { return stand_in.sign_in("nobody@kowhai.test", "whatever it may be"); }, 400},
      {"a sign-up",
       [&] {
         return stand_in.call("POST", "/auth/v1/signup",
                              {{"email", "tui@kowhai.test"}, {"password", kNewPassword}});
       },
       200},
      {"a password change",
       [&] {
         return stand_in.call("PUT", "/auth/v1/user", {{"password", kNewPassword}}, mere);
       },
       200},
  };
  for (const auto& c : cases) {
    const WorkMeter meter;
    auto slow = std::async(std::launch::async, c.call);
    ASSERT_TRUE(hash_began(meter)) << c.what;
    // A read, and a write that needs the one writer.
    EXPECT_EQ(stand_in.server().get("/v1/me", aal2, "org_test_kowhai").status, 200) << c.what;
    const auto refreshed = stand_in.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                         {{"refresh_token", refresh}});
    EXPECT_EQ(refreshed.status, 200) << c.what;
    refresh = refreshed.body.value("refresh_token", "");
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << c.what << " was answered before the calls made while it was hashing";
    EXPECT_EQ(slow.get().status, c.status) << c.what;
  }
}

TEST(AuthHostile, WithEveryHashPlaceTakenTheNextTryIsTurnedAwayAtOnce) {
  StandIn stand_in({.password_iterations = kSlowRounds});
  const std::size_t places = auth_service::default_hash_places();
  const WorkMeter meter;
  std::vector<std::future<JsonReply>> slow;
  for (std::size_t i = 0; i < places; ++i) {
    slow.push_back(std::async(std::launch::async, [&stand_in, i] {
      return stand_in.sign_in("slow" + std::to_string(i) + "@kowhai.test", "whatever it may be");
    }));
  }
  ASSERT_TRUE(hash_began(meter, places));
  const auto turned_away = stand_in.sign_in("nobody@kowhai.test", "whatever it may be");
  EXPECT_EQ(turned_away.status, 429);
  EXPECT_EQ(turned_away.body["message"],
            "ZAVO ONE is busy checking other passwords. Try again in a moment.");
  EXPECT_EQ(slow.front().wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "turned away only after a place came free";
  for (auto& call : slow) {
    EXPECT_EQ(call.get().status, 400);
  }
  EXPECT_EQ(meter.hashes(), places) << "the one turned away cost no hash";
}

TEST(AuthHostile, DevelopmentAidsShowOnlyDemoAccounts) {
  StandIn stand_in;
  add_real_accounts(stand_in, kRounds);
  for (const std::string& email : {kOwner, std::string("mere@kowhai.test")}) {
    ASSERT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", email}}).status, 200);
    ASSERT_TRUE(stand_in.last_mail(email)["code"].is_string()) << email;
  }
  // Whoever signs up with someone else's address must not read the code that confirms it.
  ASSERT_EQ(stand_in
                .call("POST", "/auth/v1/signup",
                      {{"email", "tui@kowhai.test"}, {"password", kNewPassword}})
                .status,
            200);
  ASSERT_TRUE(stand_in.last_mail("tui@kowhai.test")["code"].is_string());
  const auto owner = stand_in.signed_in_token(kOwner, std::string(kOwnPassword));
  const auto enrolled = stand_in.call("POST", "/auth/v1/factors", {{"factor_type", "totp"}}, owner);
  ASSERT_EQ(stand_in
                .verify_app_code(owner, enrolled.body["id"],
                                 StandIn::app_code(enrolled.body["totp"]["secret"]))
                .status,
            200);

  const auto all = stand_in.server().get("/dev/outbox");
  ASSERT_EQ(all.status, 200);
  ASSERT_FALSE(all.body["messages"].empty());
  for (const auto& message : all.body["messages"]) {
    EXPECT_EQ(message["to"], "mere@kowhai.test");
  }
  for (const std::string& email : {kOwner, std::string("tui@kowhai.test")}) {
    const auto to_them = stand_in.server().get("/dev/outbox?to=" + email);
    ASSERT_EQ(to_them.status, 200);
    EXPECT_TRUE(to_them.body["messages"].empty()) << email;
  }
  // The key kept in the data folder opens all mail, as the end-to-end tests read it; a wrong key
  // of the same length opens nothing more.
  std::ifstream key_file(stand_in.data_folder() / "outbox.key");
  std::string outbox_key;
  std::getline(key_file, outbox_key);
  ASSERT_EQ(outbox_key.size(), 64u);
  std::string wrong_key = outbox_key;
  wrong_key[0] = wrong_key[0] == 'a' ? 'b' : 'a';
  const auto read_with = [&](const std::string& key) {
    return stand_in.server().send("GET", "/dev/outbox?to=tui@kowhai.test", "", {}, {},
                                  {{"X-Outbox-Key", key}});
  };
  EXPECT_TRUE(read_with(wrong_key).body["messages"].empty());
  const auto opened = read_with(outbox_key);
  ASSERT_EQ(opened.body["messages"].size(), 1u);
  EXPECT_EQ(opened.body["messages"][0]["code"], stand_in.last_mail("tui@kowhai.test")["code"]);

  const auto keys = stand_in.server().get("/dev/authenticators");
  ASSERT_EQ(keys.status, 200);
  ASSERT_EQ(keys.body["authenticators"].size(), 1u);
  EXPECT_EQ(keys.body["authenticators"][0]["email"], "aroha@kowhai.test");
}

TEST(HashPool, LetsInAsManyAsItHasPlacesAndRunsTheirWork) {
  auth_service::HashPool pool(2);
  auto first = pool.try_take();
  auto second = pool.try_take();
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_FALSE(pool.try_take().has_value());
  EXPECT_NE(first->run([] { return std::this_thread::get_id(); }), std::this_thread::get_id())
      << "the work runs on a thread of the pool";
  EXPECT_THROW(second->run([]() -> int { throw std::runtime_error("no randomness"); }),
               std::runtime_error);
  first.reset();
  EXPECT_TRUE(pool.try_take().has_value()) << "a place given back is taken again";
  EXPECT_GE(auth_service::default_hash_places(), 1u);
}

TEST(ClientAddress, CountsIpv4WholeAndIpv6ByItsFirst64Bits) {
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"203.0.113.9", "203.0.113.9"},
      {"::ffff:203.0.113.9", "203.0.113.9"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
  };
  for (const auto& [address, client] : cases) {
    EXPECT_EQ(auth_service::client_of(address), client) << address;
  }
}

TEST(Throttle, HoldsOnlyRowsOfRecentTriesHoweverManyAddressesAreGuessed) {
  TempFolder folder;
  auto data = store::Store::open(folder.path() / "throttle.db");
  auto db = data->writer();
  const store::Schema schemas[] = {auth_service::auth_schema()};
  store::migrate(*db, schemas);

  constexpr int kGuessesPerMinute = 50;
  const auto window =
      std::chrono::duration_cast<std::chrono::minutes>(auth_service::kWrongPasswords.window)
          .count();
  const auto start = store::now();
  for (int minute = 0; minute < 4 * window; ++minute) {
    const auto now = start + std::chrono::minutes(minute);
    for (int i = 0; i < kGuessesPerMinute; ++i) {
      auth_service::count_event(*db, "guess:" + std::to_string(minute) + ":" + std::to_string(i),
                                auth_service::kWrongPasswords, now);
    }
    const auto live = std::min<std::int64_t>(minute + 1, window) * kGuessesPerMinute;
    ASSERT_EQ(throttle_rows(*db), static_cast<std::size_t>(live)) << "minute " << minute;
  }
}

TEST(Throttle, RowsFromBeforeWindowEndsWereKeptCountForTheLongestWindow) {
  TempFolder folder;
  auto data = store::Store::open(folder.path() / "throttle.db");
  auto db = data->writer();
  const auto schema = auth_service::auth_schema();
  const store::Schema first_only[] = {{schema.owner, schema.steps.first(1)}};
  store::migrate(*db, first_only);
  const auto started = store::now() - std::chrono::minutes(10);
  db->prepare("INSERT INTO auth_throttle (key, count, window_started_at) VALUES ('k', 5, ?)")
      .bind_all(store::iso_utc(started))
      .run();
  const store::Schema all[] = {schema};
  store::migrate(*db, all);

  const auto now = store::now();
  EXPECT_TRUE(auth_service::limit_reached(*db, "k", auth_service::kWrongPasswords, now));
  EXPECT_FALSE(auth_service::limit_reached(*db, "k", auth_service::kWrongPasswords,
                                           started + std::chrono::minutes(15)));
}

}  // namespace
}  // namespace zavo::testing
