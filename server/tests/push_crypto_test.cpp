// Web Push's encryption and signing: RFC 8291's worked example byte for byte, messages read back
// by the stand-in's own decryption as a browser would, VAPID tokens checked as a push service
// checks them, the push key kept sealed, and the addresses a subscription may name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "store/base64url.h"
#include "store/secret_box.h"
#include "support/push_stand_in.h"
#include "support/temp_folder.h"
#include "webpush/message_encryption.h"
#include "webpush/push_endpoint.h"
#include "webpush/push_sender.h"
#include "webpush/vapid_key_file.h"
#include "webpush/vapid_token.h"
#include "website/address_guard.h"

namespace zavo::testing {
namespace {

using store::base64url_decode;
using store::base64url_encode;
using webpush::P256Key;
using webpush::SubscriptionKeys;

// Bad text is reported and then read as empty. This is called from member initialisers, where
// ASSERT can't be used.
std::string decoded(std::string_view text) {
  auto bytes = base64url_decode(text);
  EXPECT_TRUE(bytes) << text;
  return bytes.value_or("");
}

// RFC 8291, Appendix A.
struct RfcExample {
  // Sender key and salt are normally fresh for each message. Fixing them here makes the result
  // repeatable, so it can be compared with the expected message. The receiver's private key is
  // needed only for decrypting.
  std::string plaintext = "When I grow up, I want to be a watermelon";
  std::string sender_private = decoded("yfWPiYE-n46HLnH0KqZOF1fJJU3MYrct3AELtAQ-oRw");
  std::string sender_public = decoded(
      "BP4z9KsN6nGRTbVYI_c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6TlzAC8wEqKK6PBru3jl7A8");
  std::string receiver_private = decoded("q1dXpw3UpT5VOmu_cf_v6ih07Aems3njxI-JWgLcM94");
  std::string receiver_public = decoded(
      "BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4");
  std::string salt = decoded("DGv6ra1nlYgDCS1FRnbzlw");
  std::string auth = decoded("BTBZMqHH6r4Tts7J_aSIgg");
  // The whole body as sent: a header of 86 bytes, then the ciphertext. The 41-byte plaintext gains
  // one padding mark and a 16-byte tag, so the body is 86 + 41 + 1 + 16 = 144 bytes.
  std::string message =
      "DGv6ra1nlYgDCS1FRnbzlwAAEABBBP4z9KsN6nGRTbVYI_"
      "c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS6T"
      "lzAC8wEqKK6PBru3jl7A_yl95bQpu6cVPTpK4Mqgkf1CXztLVBSt2Ks3oZwbuwXPXLWyouBWLVWGNWQexSgSxsj_Qulc"
      "y4a-fN";
};

TEST(PushEncryption, MatchesTheRfcWorkedExampleExactly) {
  const RfcExample rfc;
  const auto sender = P256Key::from_private(rfc.sender_private);
  ASSERT_TRUE(sender);
  // Only the private scalar was given, so this checks that the public point is worked out from it
  // correctly before the point is used in the message.
  EXPECT_EQ(base64url_encode(sender->public_point()), base64url_encode(rfc.sender_public));
  const auto body =
      webpush::encrypt_message(rfc.plaintext, {rfc.receiver_public, rfc.auth}, *sender, rfc.salt);
  ASSERT_TRUE(body);
  // Compared as base64url so that a failure prints readable text instead of raw bytes.
  EXPECT_EQ(base64url_encode(*body), rfc.message);
}

// The stand-in's decryption is checked on its own against the RFC, so that a round trip through
// it means something.
TEST(PushEncryption, TheStandInReadsTheRfcMessageAsABrowserWould) {
  const RfcExample rfc;
  // Nothing from our own encryption is used here. If both sides shared one mistake, a round trip
  // alone would still pass.
  const auto plain = decrypt_push_message(decoded(rfc.message), rfc.receiver_private,
                                          rfc.receiver_public, rfc.auth);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, rfc.plaintext);
}

// Plays the browser that subscribed. The private key stays in here, and keys() hands out only what
// a subscription gives a server: the public point and the auth secret.
struct Receiver {
  P256Key key = P256Key::generate();
  // Exactly 16 bytes, the one length an auth secret may have.
  std::string auth = std::string("0123456789abcdef");
  SubscriptionKeys keys() const { return {key.public_point(), auth}; }
  // Empty when the body can't be decrypted with this receiver's keys, which differs from a message
  // that decrypts to empty text.
  std::optional<std::string> read(std::string_view body) const {
    return decrypt_push_message(body, key.private_scalar(), key.public_point(), auth);
  }
};

TEST(PushEncryption, FreshMessagesOfEverySizeReadBack) {
  const Receiver receiver;
  // Covers an empty message, ordinary JSON, characters of several bytes each, and the longest
  // message allowed.
  const std::string plaintexts[] = {
      "",
      R"({"title":"Something needs your OK","body":"1 draft is waiting for your OK."})",
      "Kia ora, ngā mihi — ✓",
      std::string(webpush::kMaxPlaintext, 'x'),
  };
  for (const auto& plaintext : plaintexts) {
    const auto body = webpush::encrypt_message(plaintext, receiver.keys());
    ASSERT_TRUE(body) << plaintext.size();
    // Comparing the optional itself means that a failed decryption counts as a mismatch, even for
    // the empty message.
    EXPECT_EQ(receiver.read(*body), plaintext) << plaintext.size();
  }
  // One byte over the limit is refused outright, neither cut short nor split into a second record.
  EXPECT_FALSE(
      webpush::encrypt_message(std::string(webpush::kMaxPlaintext + 1, 'x'), receiver.keys()))
      << "a message must fit one record";
}

TEST(PushEncryption, EachMessageHasItsOwnKeyAndSalt) {
  const Receiver receiver;
  const auto first = webpush::encrypt_message("same words", receiver.keys());
  const auto second = webpush::encrypt_message("same words", receiver.keys());
  ASSERT_TRUE(first && second);
  // The salt is the first 16 bytes. Reusing salt and sender key together would encrypt two
  // messages with the same key and nonce, which breaks AES-GCM.
  EXPECT_NE(first->substr(0, 16), second->substr(0, 16)) << "salt";
  // The sender's point starts at byte 21, after the salt (16), the record size (4) and the key
  // length (1), and is 65 bytes long.
  EXPECT_NE(first->substr(21, 65), second->substr(21, 65)) << "sender key";
}

TEST(PushEncryption, OnlyTheSubscriberReadsIt) {
  const Receiver receiver;
  const Receiver stranger;
  const auto body = webpush::encrypt_message("for one phone only", receiver.keys());
  ASSERT_TRUE(body);
  std::string changed = *body;
  // The last byte belongs to the authentication tag. Flipping one bit must make decryption fail,
  // not return altered text.
  changed.back() = static_cast<char>(changed.back() ^ 1);
  // Each wrong row differs from the right one in a single way. The wrong auth secret is still 16
  // bytes long, so it fails for its value and not for its length.
  const struct {
    const char* what;
    std::optional<std::string> read;
  } cases[] = {
      {"the subscriber", receiver.read(*body)},
      {"a changed byte", receiver.read(changed)},
      {"another phone's keys", stranger.read(*body)},
      {"the wrong auth secret",
       decrypt_push_message(*body, receiver.key.private_scalar(), receiver.key.public_point(),
                            "fedcba9876543210")},
  };
  EXPECT_EQ(cases[0].read, "for one phone only");
  // Row 0 is the one that must succeed, so the refusals start at 1.
  for (std::size_t i = 1; i < std::size(cases); ++i) {
    EXPECT_FALSE(cases[i].read) << cases[i].what;
  }
}

TEST(PushEncryption, KeysThatArentASubscriptionsAreRefused) {
  const Receiver receiver;
  const std::string point = receiver.key.public_point();
  std::string off_curve = point;
  // Flips the last bit of y. A given x has only two y values on the curve, so the changed point is
  // as good as certain to miss it.
  off_curve.back() = static_cast<char>(off_curve.back() ^ 1);
  std::string compressed = point.substr(0, 33);
  // A compressed point is x alone behind a byte that tells whether y is even or odd: 0x02 for
  // even, 0x03 for odd. With a last byte of 0x07 the prefix is 0x02 + 1 = 0x03. This is a real
  // point of the curve, so it is refused for its form.
  compressed[0] = static_cast<char>(0x02 + (point.back() & 1));
  // Apart from the off-curve point, the rows have the wrong form or length: 33, 0 and 64 bytes for
  // the point, and 15 and 32 for the auth secret.
  const struct {
    const char* what;
    SubscriptionKeys keys;
  } cases[] = {
      {"a point off the curve", {off_curve, receiver.auth}},
      {"a compressed point", {compressed, receiver.auth}},
      {"no key", {"", receiver.auth}},
      {"the point without its 0x04", {point.substr(1), receiver.auth}},
      {"a 15-byte auth secret", {point, receiver.auth.substr(1)}},
      {"a 32-byte auth secret", {point, receiver.auth + receiver.auth}},
  };
  for (const auto& each : cases) {
    EXPECT_FALSE(webpush::encrypt_message("hello", each.keys)) << each.what;
  }
  // The check on its own must agree with what encryption accepts, so that a key which passes it
  // isn't refused later for its point.
  EXPECT_TRUE(webpush::is_public_point(point));
  EXPECT_FALSE(webpush::is_public_point(off_curve));
  EXPECT_FALSE(webpush::is_public_point(compressed));
}

TEST(PushEncryption, OnlyScalarsOfTheCurveArePrivateKeys) {
  // A private key is a number from 1 to one less than this order, so the order itself is the
  // smallest value that is too big.
  const std::string order = decoded("_____wAAAAD__________7zm-q2nF56E87nKwvxjJVE");
  // The two rows of 31 and 33 bytes fail on length: a scalar must be exactly 32 bytes, and a short
  // one isn't padded.
  const struct {
    const char* what;
    std::string scalar;
    bool key;
  } cases[] = {
      {"one", std::string(31, '\0') + '\x01', true},
      {"zero", std::string(32, '\0'), false},
      {"the group order", order, false},
      {"31 bytes", std::string(31, '\x05'), false},
      {"33 bytes", std::string(33, '\x05'), false},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(P256Key::from_private(each.scalar).has_value(), each.key) << each.what;
  }
}

TEST(VapidToken, IsAnEs256JwtForThePushServicesOriginThatVerifiesWithItsKey) {
  const P256Key key = P256Key::generate();
  // One clock reading serves for signing, checking and the expected expiry, so the exact
  // comparison below can't slip by a second.
  const auto now = std::chrono::system_clock::now();
  const std::string header =
      webpush::vapid_authorization(key, "https://fcm.googleapis.com", "mailto:help@zavo.one", now);
  const auto checked = check_vapid(header, "https://fcm.googleapis.com", now);
  // The check gives either a token or a sentence about what is wrong. The std::get after << runs
  // only when the assertion fails, so it doesn't throw on success.
  ASSERT_TRUE(std::holds_alternative<VapidToken>(checked)) << std::get<std::string>(checked);
  const auto& token = std::get<VapidToken>(checked);
  EXPECT_EQ(token.public_key, base64url_encode(key.public_point()));
  EXPECT_EQ(token.claims["aud"], "https://fcm.googleapis.com");
  EXPECT_EQ(token.claims["sub"], "mailto:help@zavo.one");
  // The token runs for 12 hours. The cast drops the fraction of a second, since the claim is a
  // whole number.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      (now + std::chrono::hours(12)).time_since_epoch());
  EXPECT_EQ(token.claims["exp"], seconds.count());
}

TEST(VapidToken, APushServiceRefusesOneNotMadeForIt) {
  const P256Key key = P256Key::generate();
  const P256Key other = P256Key::generate();
  const auto now = std::chrono::system_clock::now();
  const std::string origin = "https://web.push.apple.com";
  const std::string good = webpush::vapid_authorization(key, origin, "mailto:help@zavo.one", now);
  // The same token with another server's key named as k.
  const std::string wrong_key =
      good.substr(0, good.find(", k=")) + ", k=" + base64url_encode(other.public_point());
  // The first dot ends the token's header, so three places on is the third character of the
  // claims. An A becomes B and anything else becomes A, so the character is sure to change and the
  // text stays valid base64url. The signature then no longer fits.
  std::string changed_claims = good;
  changed_claims[good.find('.') + 3] = changed_claims[good.find('.') + 3] == 'A' ? 'B' : 'A';
  // Thirteen hours is one hour past the token's life. "vapid " is six characters, so substr(6)
  // keeps the rest of the header and swaps only the scheme.
  const struct {
    const char* what;
    std::string header;
    std::string origin;
    std::chrono::system_clock::time_point now;
  } cases[] = {
      {"another push service", good, "https://fcm.googleapis.com", now},
      {"another server's key", wrong_key, origin, now},
      {"changed claims", changed_claims, origin, now},
      {"run out", good, origin, now + std::chrono::hours(13)},
      {"another scheme", "Bearer " + good.substr(6), origin, now},
  };
  for (const auto& each : cases) {
    EXPECT_TRUE(
        std::holds_alternative<std::string>(check_vapid(each.header, each.origin, each.now)))
        << each.what;
  }
  // The unchanged token passes with the same origin and time, so the refusals above come from what
  // each row changed.
  EXPECT_TRUE(std::holds_alternative<VapidToken>(check_vapid(good, origin, now)));
}

TEST(VapidKeyFile, IsMadeOnceSealedAndOwnerOnly) {
  const TempFolder folder;
  const auto file = folder.path() / "push.key";
  const store::SecretBox box("a sealing key of at least thirty-two characters");
  // No file exists yet, so this first load makes the key and writes it.
  auto made = webpush::load_vapid_key(file, box);
  ASSERT_TRUE(std::holds_alternative<P256Key>(made)) << std::get<std::string>(made);
  // A reference into made, which must therefore stay alive and unchanged while the key is compared
  // below.
  const auto& key = std::get<P256Key>(made);

  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask leaves the permission bits: the owner may read and write, and nobody else may do
  // either.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str().find(base64url_encode(key.private_scalar())), std::string::npos)
      << "the private key is never kept in the clear";

  // The same public point means that the key was read back from the file. A new one at each start
  // would leave existing subscriptions tied to a key the server no longer has.
  auto again = webpush::load_vapid_key(file, box);
  ASSERT_TRUE(std::holds_alternative<P256Key>(again));
  EXPECT_EQ(std::get<P256Key>(again).public_point(), key.public_point());

  const auto foreign =
      webpush::load_vapid_key(file, store::SecretBox("another sealing key, also long enough"));
  // A file that can't be opened is reported by name, and no fresh key is handed out in its place.
  ASSERT_TRUE(std::holds_alternative<std::string>(foreign));
  EXPECT_EQ(std::get<std::string>(foreign),
            "The push key file " + file.string() +
                " can't be opened with this data folder's sealing key.");
}

TEST(PushEndpoint, OnlyHttpsToPublicHostsUnlessATestAllowsItsLoopbackPort) {
  const settings::PushSettings normal;
  // The exception is for one port of this machine only. The rows below try its edges: the next
  // port, another private host, and https to a private host.
  settings::PushSettings testing;
  testing.allow_loopback_port = 8123;
  const std::string https_only = "The push address must be an https address.";
  const std::string internal(webpush::kInternalEndpoint);
  const struct {
    std::string endpoint;
    // A reference, so both settings objects have to outlive the table.
    const settings::PushSettings& settings;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"https://fcm.googleapis.com/fcm/send/abc:def", normal, ""},
      {"https://web.push.apple.com/QGx7ZkN", normal, ""},
      {"https://updates.push.services.mozilla.com:8443/wpush/v2/gAAA", normal, ""},
      {"http://fcm.googleapis.com/fcm/send/abc", normal, https_only},
      {"ftp://fcm.googleapis.com/x", normal, https_only},
      {"fcm.googleapis.com/fcm/send/abc", normal, https_only},
      {"https://10.0.0.8/push/1", normal, internal},
      {"https://192.168.1.1/push/1", normal, internal},
      {"https://127.0.0.1/push/1", normal, internal},
      {"https://2130706433/push/1", normal, internal},
      {"https://[::1]/push/1", normal, internal},
      {"https://[::ffff:10.0.0.1]/push/1", normal, internal},
      {"https://169.254.169.254/latest/meta-data", normal, internal},
      {"https://1.2.3.999/push", normal, "That push address isn't one ZAVO ONE can send to."},
      {"https://user@fcm.googleapis.com/x", normal,
       "That push address isn't one ZAVO ONE can send to."},
      {"https://fcm.googleapis.com/" + std::string(1024, 'a'), normal,
       "That push address is too long."},
      {"http://127.0.0.1:8123/push/1", normal, https_only},
      {"http://127.0.0.1:8123/push/1", testing, ""},
      {"http://127.0.0.1:8124/push/1", testing, https_only},
      {"http://10.0.0.8:8123/push/1", testing, https_only},
      {"https://10.0.0.8:8123/push/1", testing, internal},
  };
  for (const auto& each : cases) {
    const auto read = webpush::read_endpoint(each.endpoint, each.settings);
    if (each.refusal.empty()) {
      EXPECT_TRUE(std::holds_alternative<website::WebAddress>(read))
          << each.endpoint << ": " << std::get<std::string>(read);
    } else {
      // Stops the test if the address was accepted, because reading a refusal from the result
      // would then throw.
      ASSERT_TRUE(std::holds_alternative<std::string>(read)) << each.endpoint;
      EXPECT_EQ(std::get<std::string>(read), each.refusal) << each.endpoint;
    }
  }
}

TEST(PushEndpoint, TheTokenIsForThePushServicesOrigin) {
  const settings::PushSettings testing{.allow_loopback_port = 8123};
  // The origin leaves out path and query and puts the host in lower case. Port 443 is dropped
  // because it is the default for https, while 8443 stays. A push service compares this text with
  // its own origin, so a stray :443 could get a token refused.
  const struct {
    const char* endpoint;
    const char* origin;
  } cases[] = {
      {"https://fcm.googleapis.com/fcm/send/abc", "https://fcm.googleapis.com"},
      {"https://Push.Example.NET:443/a/b?c=d", "https://push.example.net"},
      {"https://push.example.net:8443/a", "https://push.example.net:8443"},
      {"http://127.0.0.1:8123/push/1", "http://127.0.0.1:8123"},
  };
  for (const auto& each : cases) {
    const auto read = webpush::read_endpoint(each.endpoint, testing);
    ASSERT_TRUE(std::holds_alternative<website::WebAddress>(read)) << each.endpoint;
    EXPECT_EQ(webpush::origin_of(std::get<website::WebAddress>(read)), each.origin);
  }
}

// The sender against the stand-in push service, which checks the token and decrypts as a
// browser's push service and browser would.
class PushSenderTest : public ::testing::Test {
 protected:
  webpush::Subscription subscription_of(const PushStandIn::Subscriber& subscriber) {
    return {subscriber.endpoint, {decoded(subscriber.p256dh), decoded(subscriber.auth)}};
  }
  webpush::PushSender sender(std::optional<std::uint16_t> loopback_port) {
    settings::PushSettings settings;
    settings.allow_loopback_port = loopback_port;
    settings.contact = "mailto:ops@zavo.one";
    return webpush::PushSender(P256Key::generate(), settings);
  }

  PushStandIn push_service_;
};

TEST_F(PushSenderTest, AMessageArrivesSignedAndReadable) {
  const auto subscriber = push_service_.subscribe();
  const auto sending = sender(static_cast<std::uint16_t>(push_service_.port()));
  const auto delivery = sending.send(subscription_of(subscriber), R"({"title":"Hello"})");
  EXPECT_EQ(delivery.outcome, webpush::Delivery::Outcome::delivered) << delivery.problem;
  const auto messages = push_service_.messages_for(subscriber.endpoint);
  ASSERT_EQ(messages.size(), 1u);
  const auto& message = messages[0];
  EXPECT_EQ(message.problem, "");
  EXPECT_EQ(message.plaintext, R"({"title":"Hello"})");
  EXPECT_EQ(message.vapid_key, sending.public_key());
  EXPECT_EQ(message.claims["aud"], push_service_.origin());
  EXPECT_EQ(message.claims["sub"], "mailto:ops@zavo.one");
  EXPECT_EQ(message.headers.at("content-encoding"), "aes128gcm");
  EXPECT_EQ(message.headers.at("content-type"), "application/octet-stream");
  EXPECT_EQ(message.headers.at("urgency"), "normal");
  // 43200 seconds is 12 hours: how long the push service may hold the message for a phone that is
  // off.
  EXPECT_EQ(message.headers.at("ttl"), "43200");
}

TEST_F(PushSenderTest, WhatThePushServiceAnswersDecidesTheOutcome) {
  using Outcome = webpush::Delivery::Outcome;
  // 404 and 410 mean that the subscription no longer exists. The other answers say nothing final
  // about it, so they count as failed. A redirect is one of these: 301 is reported as the answer
  // and not followed.
  const struct {
    int status;
    Outcome outcome;
  } cases[] = {
      {404, Outcome::gone},   {410, Outcome::gone},   {429, Outcome::failed},
      {413, Outcome::failed}, {500, Outcome::failed}, {301, Outcome::failed},
  };
  const auto sending = sender(static_cast<std::uint16_t>(push_service_.port()));
  for (const auto& each : cases) {
    // A new subscriber for each row keeps one row's set answer from reaching the next.
    const auto subscriber = push_service_.subscribe();
    push_service_.answer_with(subscriber.endpoint, each.status);
    const auto delivery = sending.send(subscription_of(subscriber), "{}");
    EXPECT_EQ(delivery.outcome, each.outcome) << each.status;
    if (each.outcome == Outcome::failed) {
      EXPECT_EQ(delivery.problem,
                "The push service at 127.0.0.1 answered " + std::to_string(each.status) + ".");
    }
  }
}

// Without the test setting, a push address whose name leads to this machine is refused by the
// address guard before any connection is made.
TEST_F(PushSenderTest, TheAddressGuardRefusesANameThatLeadsInside) {
  const auto subscriber = push_service_.subscribe();
  auto subscription = subscription_of(subscriber);
  // The address is https and names a host instead of a private number, so its text alone doesn't
  // give it away. What the name leads to does.
  subscription.endpoint = "https://localhost:" + std::to_string(push_service_.port()) + "/push/x";
  const auto delivery = sender(std::nullopt).send(subscription, "{}");
  EXPECT_EQ(delivery.outcome, webpush::Delivery::Outcome::failed);
  EXPECT_NE(delivery.problem.find(website::kPrivateNetwork), std::string::npos) << delivery.problem;
  EXPECT_TRUE(push_service_.messages_for(subscriber.endpoint).empty());
  // A test setting for another port lets nothing through either.
  subscription.endpoint = subscriber.endpoint;
  const auto other_port = sender(static_cast<std::uint16_t>(push_service_.port() + 1));
  EXPECT_EQ(other_port.send(subscription, "{}").outcome, webpush::Delivery::Outcome::failed);
  EXPECT_TRUE(push_service_.messages_for(subscriber.endpoint).empty());
}

TEST_F(PushSenderTest, ANoLongerListeningPushServiceFails) {
  auto subscription = subscription_of(push_service_.subscribe());
  int closed_port = 0;
  {
    const PushStandIn gone;
    closed_port = gone.port();
  }
  subscription.endpoint = "http://127.0.0.1:" + std::to_string(closed_port) + "/push/x";
  // The sender is allowed to use this very port, so the failure comes from the connection and not
  // from the address rules.
  const auto delivery = sender(static_cast<std::uint16_t>(closed_port)).send(subscription, "{}");
  EXPECT_EQ(delivery.outcome, webpush::Delivery::Outcome::failed) << "not gone: it may be back";
  // The sentence names only the host, without the path, which is the part that identifies a
  // subscriber.
  EXPECT_EQ(delivery.problem,
            "Sending to the push service at 127.0.0.1 failed. ZAVO ONE couldn't connect to that "
            "website.");
}

}  // namespace
}  // namespace zavo::testing
