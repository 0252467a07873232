// Sign-up and password recovery with e-mailed 6-digit codes, read from the development outbox.
#include "auth_service_fixture.h"

namespace zavo::testing {
namespace {

// Has to differ from kDemoPassword, since the recovery test expects choosing the old password
// again to be refused.
constexpr std::string_view kNewPassword = "kawakawa tea at dawn";

// Gives a six-digit code that is certain to be wrong, so a refusal is due to its value and not its
// format.
std::string other_code(const std::string& code) {
  return code == "000000" ? "000001" : "000000";
}

TEST(AuthSignUp, CodeFromTheOutboxConfirmsTheAccount) {
  StandIn stand_in;
  // The address is typed in mixed case, while the reply and all later calls use lower case. The
  // account is therefore found whatever case was typed at sign-up.
  const auto signed_up = stand_in.call("POST", "/auth/v1/signup",
                                       {{"email", "Tui@Kowhai.test"}, {"password", kNewPassword}});
  ASSERT_EQ(signed_up.status, 200) << signed_up.body.dump();
  EXPECT_EQ(signed_up.body["email"], "tui@kowhai.test");
  EXPECT_FALSE(signed_up.body.contains("access_token")) << "no session before the code";

  const auto mail = stand_in.last_mail("tui@kowhai.test");
  // last_mail gives null when nothing was sent to the address, so this has to hold before the
  // fields are read.
  ASSERT_TRUE(mail.is_object());
  EXPECT_EQ(mail["to"], "tui@kowhai.test");
  EXPECT_EQ(mail["subject"], "Confirm your email for ZAVO ONE");
  const std::string code = mail["code"];
  EXPECT_EQ(code.size(), 6u);
  // The code is a field of its own in the outbox and must also stand in the text that the person
  // reads.
  EXPECT_NE(mail["text"].get<std::string>().find(code), std::string::npos);
  EXPECT_FALSE(mail["sent_at"].get<std::string>().empty());

  // The password is correct, so the missing confirmation is the only reason for the refusal.
  const auto early = stand_in.sign_in("tui@kowhai.test", std::string(kNewPassword));
  EXPECT_EQ(early.status, 400);
  EXPECT_EQ(early.body["error_code"], "email_not_confirmed");

  // Neither this wrong code nor the wrong type after it may use the code up, because the same code
  // has to succeed below.
  const auto wrong = stand_in.call(
      "POST", "/auth/v1/verify",
      {{"email", "tui@kowhai.test"}, {"token", other_code(code)}, {"type", "signup"}});
  EXPECT_EQ(wrong.status, 403);
  const auto recovery_type =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "tui@kowhai.test"}, {"token", code}, {"type", "recovery"}});
  EXPECT_EQ(recovery_type.status, 403) << "a sign-up code is no recovery code";

  const auto verified =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "tui@kowhai.test"}, {"token", code}, {"type", "signup"}});
  ASSERT_EQ(verified.status, 200) << verified.body.dump();
  EXPECT_EQ(StandIn::claims(verified.body["access_token"])["aal"], "aal1");
  EXPECT_FALSE(verified.body["user"]["email_confirmed_at"].is_null());

  // Repeats the successful request exactly, so the 403 can only come from the code having been
  // used.
  const auto reused =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "tui@kowhai.test"}, {"token", code}, {"type", "signup"}});
  EXPECT_EQ(reused.status, 403) << "a code works once";
  EXPECT_EQ(stand_in.sign_in("tui@kowhai.test", std::string(kNewPassword)).status, 200);
}

TEST(AuthSignUp, RefusalsCarryTheCodesTheConsoleMaps) {
  StandIn stand_in;
  // This address signs up successfully further down within the same minute, so a refused password
  // must not count towards the e-mail limit.
  const auto weak = stand_in.call("POST", "/auth/v1/signup",
                                  {{"email", "kea@kowhai.test"}, {"password", "short"}});
  EXPECT_EQ(weak.status, 422);
  EXPECT_EQ(weak.body["error_code"], "weak_password");

  const auto bad_email = stand_in.call("POST", "/auth/v1/signup",
                                       {{"email", "not an email"}, {"password", kNewPassword}});
  EXPECT_EQ(bad_email.status, 400);

  ASSERT_EQ(stand_in
                .call("POST", "/auth/v1/signup",
                      {{"email", "kea@kowhai.test"}, {"password", kNewPassword}})
                .status,
            200);
  const auto again = stand_in.call("POST", "/auth/v1/signup",
                                   {{"email", "kea@kowhai.test"}, {"password", kNewPassword}});
  EXPECT_EQ(again.status, 429) << "one e-mail a minute per address";
  EXPECT_EQ(again.body["error_code"], "over_email_send_rate_limit");
}

TEST(AuthSignUp, AnExistingAccountLooksLikeANewSignUpButGetsNoCode) {
  StandIn stand_in;
  // This address already has an account. The reply has the status and the empty confirmation time
  // of a fresh sign-up, so the caller does not learn from them that the address is taken.
  const auto reply = stand_in.call("POST", "/auth/v1/signup",
                                   {{"email", "mere@kowhai.test"}, {"password", kNewPassword}});
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body["email_confirmed_at"].is_null());
  const auto mail = stand_in.last_mail("mere@kowhai.test");
  EXPECT_TRUE(mail["code"].is_null());
  // Signing up must not be a way to overwrite the password of an existing account.
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kNewPassword)).status, 400)
      << "the password was not replaced";
}

TEST(AuthSignUp, IsRefusedWhenSelfSignUpIsOff) {
  StandIn stand_in({.self_signup = false});
  const auto reply = stand_in.call("POST", "/auth/v1/signup",
                                   {{"email", "kea@kowhai.test"}, {"password", kNewPassword}});
  EXPECT_EQ(reply.status, 422);
  EXPECT_EQ(reply.body["error_code"], "signup_disabled");
  // The settings route must report the same choice, so that a client can know of it before anyone
  // tries to sign up.
  EXPECT_EQ(stand_in.call("GET", "/auth/v1/settings").body["disable_signup"], true);
}

TEST(AuthRecovery, CodeLeadsToANewPassword) {
  StandIn stand_in;
  ASSERT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}}).status, 200);
  const auto mail = stand_in.last_mail("mere@kowhai.test");
  ASSERT_TRUE(mail["code"].is_string());

  const auto session =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "mere@kowhai.test"}, {"token", mail["code"]}, {"type", "recovery"}});
  ASSERT_EQ(session.status, 200) << session.body.dump();
  // The session from a recovery code is enough to set a password; the old one is not asked for.
  const std::string token = session.body["access_token"];

  // Neither refused password ends the session: the same token is used again for the successful
  // change below.
  const auto same = stand_in.call("PUT", "/auth/v1/user", {{"password", kDemoPassword}}, token);
  EXPECT_EQ(same.status, 422);
  EXPECT_EQ(same.body["error_code"], "same_password");
  // Twelve characters, yet still weak: length alone does not make a password acceptable.
  const auto weak = stand_in.call("PUT", "/auth/v1/user", {{"password", "aaaaaaaaaaaa"}}, token);
  EXPECT_EQ(weak.body["error_code"], "weak_password");

  const auto saved = stand_in.call("PUT", "/auth/v1/user", {{"password", kNewPassword}}, token);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(saved.body["email"], "mere@kowhai.test");
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kNewPassword)).status, 200);
  // The old password must stop working as soon as the new one is saved.
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword)).status, 400);
}

TEST(AuthRecovery, AnswersAlikeForUnknownAddressesAndSendsNothing) {
  StandIn stand_in;
  const auto reply = stand_in.call("POST", "/auth/v1/recover", {{"email", "nobody@kowhai.test"}});
  EXPECT_EQ(reply.status, 200);
  // Status 200 with nothing in the outbox: the reply itself must not show whether an account
  // exists.
  EXPECT_TRUE(stand_in.last_mail("nobody@kowhai.test").is_null());
  // The limit counts requests by address, even when no mail went out. If it counted only mails
  // sent, a second request would tell known addresses from unknown ones.
  const auto again = stand_in.call("POST", "/auth/v1/recover", {{"email", "nobody@kowhai.test"}});
  EXPECT_EQ(again.status, 429) << "the same limit as for a known address";
}

TEST(AuthRecovery, SomeoneTheApiKnowsSetsAFirstPassword) {
  // Without development sign-in, nobody has a demo account: people the API knows start here.
  StandIn stand_in({.development_sign_in = false});
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kDemoPassword)).status, 400);
  ASSERT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}}).status, 200);
  EXPECT_EQ(stand_in.server().get("/dev/outbox").status, 404) << "no outbox route to read here";

  std::string code;
  {
    // Reads the code straight from the database, as the outbox route is absent in this set-up. The
    // block destroys the statement, then the writer, then the store, before the server is called
    // again.
    auto data = store::Store::open(stand_in.data_folder() / "zavo.db");
    auto db = data->writer();
    auto row = db->prepare("SELECT code FROM auth_outbox WHERE recipient = 'mere@kowhai.test'");
    // The column can be read only once step has found a row.
    ASSERT_TRUE(row.step());
    code = row.text(0);
  }
  const auto session =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "mere@kowhai.test"}, {"token", code}, {"type", "recovery"}});
  ASSERT_EQ(session.status, 200) << session.body.dump();
  // The token is taken from the recovery session, so this first password is set without an earlier
  // one.
  EXPECT_EQ(
      stand_in
          .call("PUT", "/auth/v1/user", {{"password", kNewPassword}}, session.body["access_token"])
          .status,
      200);
  EXPECT_EQ(stand_in.sign_in("mere@kowhai.test", std::string(kNewPassword)).status, 200);
}

TEST(AuthCodes, WrongCodesAreAnswered429AndUseTheCodeUp) {
  StandIn stand_in;
  stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}});
  const std::string code = stand_in.last_mail("mere@kowhai.test")["code"];
  const nlohmann::json wrong = {
      {"email", "mere@kowhai.test"}, {"token", other_code(code)}, {"type", "recovery"}};
  // Five wrong tries are each answered with 403. The sixth request carries the right code and
  // still gets 429, so this count has to match the service's limit.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(stand_in.call("POST", "/auth/v1/verify", wrong).status, 403) << i;
  }
  const auto blocked =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "mere@kowhai.test"}, {"token", code}, {"type", "recovery"}});
  EXPECT_EQ(blocked.status, 429);
}

TEST(AuthCodes, ExpireAfterTheirLifetime) {
  // The lifetime is cut to one second so the test can wait it out; the other options keep their
  // defaults.
  StandIn stand_in({.code_lifetime = std::chrono::seconds(1)});
  stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}});
  const auto mail = stand_in.last_mail("mere@kowhai.test");
  // The mail names at least a minute, even for a lifetime of one second.
  EXPECT_NE(mail["text"].get<std::string>().find("a minute"), std::string::npos);
  // Waits over two seconds for a one-second lifetime, so the code has expired even if times are
  // kept in whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const auto late =
      stand_in.call("POST", "/auth/v1/verify",
                    {{"email", "mere@kowhai.test"}, {"token", mail["code"]}, {"type", "recovery"}});
  EXPECT_EQ(late.status, 403);
  EXPECT_EQ(late.body["error_code"], "otp_expired");
}

TEST(AuthCodes, SignUpAndRecoveryMailsAreLimitedApart) {
  StandIn stand_in;
  ASSERT_EQ(stand_in
                .call("POST", "/auth/v1/signup",
                      {{"email", "kea@kowhai.test"}, {"password", kNewPassword}})
                .status,
            200);
  // The sign-up mail went out moments ago, yet recovery for the same address is allowed because
  // each kind has its own limit. The second recovery below then meets the recovery limit. The
  // account has not been confirmed at this point and gets a recovery mail all the same.
  EXPECT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", "kea@kowhai.test"}}).status, 200);
  const auto mail = stand_in.last_mail("kea@kowhai.test");
  EXPECT_EQ(mail["subject"], "Your ZAVO ONE password code");
  EXPECT_EQ(stand_in.call("POST", "/auth/v1/recover", {{"email", "kea@kowhai.test"}}).status, 429);
}

TEST(AuthOutbox, ListsNewestFirst) {
  StandIn stand_in;
  // Two addresses are used because a second recovery for the same one within a minute would be
  // refused and leave no second message.
  stand_in.call("POST", "/auth/v1/recover", {{"email", "mere@kowhai.test"}});
  stand_in.call("POST", "/auth/v1/recover", {{"email", "aroha@kowhai.test"}});
  const auto all = stand_in.server().get("/dev/outbox");
  ASSERT_EQ(all.status, 200);
  // Guards the two index reads below; other messages may follow them.
  ASSERT_GE(all.body["messages"].size(), 2u);
  EXPECT_EQ(all.body["messages"][0]["to"], "aroha@kowhai.test");
  EXPECT_EQ(all.body["messages"][1]["to"], "mere@kowhai.test");
}

}  // namespace
}  // namespace zavo::testing
