#include "core/payment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escaped_text.hpp"
#include "loopback_client.hpp"

namespace zavo::core {
namespace {

const PaymentHosts HOSTS{"checkout.stripe.com", "billing.stripe.com", ""};

struct AddressCase {
  std::string url;
  bool allowed;
};

void PrintTo(const AddressCase& c, std::ostream* out) {
  *out << test::escaped(c.url);
}

class PaymentAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(PaymentAddress, IsAllowedOnlyWhenEveryRuleHolds) {
  EXPECT_EQ(payment_allowed(GetParam().url, HOSTS), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaymentAddress,
    testing::Values(AddressCase{"https://checkout.stripe.com/c/pay/cs_live_a1b2#fid", true},
                    AddressCase{"https://billing.stripe.com/p/session/live_abc", true},
                    AddressCase{"https://checkout.stripe.com/x", true},
                    AddressCase{"https://checkout.stripe.com/c/pay?x=1&y=caf\xC3\xA9", true},
                    AddressCase{"https://checkout.stripe.com/", false},
                    AddressCase{"https://checkout.stripe.com", false},
                    AddressCase{"https://checkout.stripe.com?x=1", false},
                    AddressCase{"http://checkout.stripe.com/c/pay", false},
                    AddressCase{"HTTPS://checkout.stripe.com/c/pay", false},
                    AddressCase{"https://checkout.stripe.com:443/c/pay", false},
                    AddressCase{"https://CHECKOUT.STRIPE.COM/c/pay", false},
                    AddressCase{"https://Checkout.stripe.com/c/pay", false},
                    AddressCase{"https://evil.checkout.stripe.com/c/pay", false},
                    AddressCase{"https://evilcheckout.stripe.com/c/pay", false},
                    AddressCase{"https://checkout.stripe.com.evil.example/c/pay", false},
                    AddressCase{"https://user@checkout.stripe.com/c/pay", false},
                    AddressCase{"https://stripe.com/c/pay", false},
                    // Browsers end the host at the first "\", "?" or "#".
                    AddressCase{R"(https://evil.example\checkout.stripe.com/c/pay)", false},
                    AddressCase{"https://evil.example?checkout.stripe.com/c/pay", false},
                    AddressCase{"https://evil.example#checkout.stripe.com/c/pay", false},
                    // Other parsers read a user name and the host evil.example here.
                    AddressCase{R"(https://checkout.stripe.com\@evil.example/c/pay)", false},
                    AddressCase{R"(https://checkout.stripe.com\c/pay)", false},
                    AddressCase{"https://checkout.stripe.com#/c/pay", false},
                    AddressCase{"https://checkout.stripe.com?/c/pay", false},
                    AddressCase{"https://check%6Fut.stripe.com/c/pay", false},
                    AddressCase{"https://checkout.stripe.com:/c/pay", false},
                    AddressCase{"https://evil.example@checkout.stripe.com/c/pay", false},
                    AddressCase{"https:///checkout.stripe.com/c/pay", false},
                    AddressCase{"https:///c/pay", false}, AddressCase{"https://", false},
                    AddressCase{"", false},
                    AddressCase{" https://checkout.stripe.com/c/pay", false},
                    AddressCase{"https://checkout.stripe.com/c/pay ", false},
                    AddressCase{"https://checkout.stripe.com/c pay", false},
                    AddressCase{"https://checkout.stripe.com/c/pay?q=a b", false},
                    AddressCase{"https://checkout.stripe.com/c/pay?q=\"x\"", false},
                    AddressCase{"https://checkout.stripe.com/c/pay?q=<script>", false},
                    AddressCase{"https://checkout.stripe.com/c/pay?q=a>b", false},
                    AddressCase{"https://checkout.stripe.com/c/pay#<", false},
                    // Characters that look like spaces but are not White_Space pass.
                    AddressCase{"https://checkout.stripe.com/c/\xE2\x80\x8B", true},  // U+200B
                    AddressCase{"https://checkout.stripe.com/c/\xE1\xA0\x8E", true},  // U+180E
                    AddressCase{"https://checkout.stripe.com/c/\xEF\xBB\xBF", true},  // U+FEFF
                    // Bytes that are not UTF-8 text are refused, lone and truncated alike.
                    AddressCase{"https://checkout.stripe.com/c/\x85", false},
                    AddressCase{"https://checkout.stripe.com/c/\xC2", false},
                    AddressCase{"https://checkout.stripe.com/c/\xE2\x80", false},
                    AddressCase{"https://checkout.stripe.com/c/\xFF", false}));

// Every code point with the White_Space property, as UTF-8.
const std::vector<std::string> WHITE_SPACE = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

TEST(PaymentAddress, RefusesEveryWhiteSpaceCharacterAndTheThreeMarkupCharactersAnywhere) {
  std::vector<std::string> refused = WHITE_SPACE;
  refused.insert(refused.end(), {"\"", "<", ">"});
  ASSERT_EQ(refused.size(), 28U);
  for (const std::string& character : refused) {
    for (const std::string& url : {"https://checkout.stripe.com/" + character + "x",
                                   "https://checkout.stripe.com/c" + character,
                                   "https://billing.stripe.com/p?q=" + character + "1"}) {
      EXPECT_FALSE(payment_allowed(url, HOSTS)) << testing::PrintToString(url);
    }
  }
}

TEST(PaymentAddress, ComparesWithTheConfiguredHostsOnly) {
  const PaymentHosts other{"pay.example.test", "portal.example.test", ""};
  EXPECT_TRUE(payment_allowed("https://portal.example.test/p", other));
  EXPECT_FALSE(payment_allowed("https://checkout.stripe.com/c/pay", other));
}

// A build for local work also opens the local server's checkout stand-in, and nothing else there.
TEST(PaymentAddress, OpensTheStandInsPagesOnlyWhenTheBuildNamesIt) {
  const PaymentHosts with_stand_in{"checkout.stripe.com", "billing.stripe.com",
                                   "http://127.0.0.1:8000"};
  const struct {
    std::string url;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8000/pay/cs_test_a1", true},
      {"http://127.0.0.1:8000/pay/portal?return=x", true},
      {"https://checkout.stripe.com/c/pay", true},
      {"http://127.0.0.1:8000/pay/", false},
      {"http://127.0.0.1:8000/pay", false},
      {"http://127.0.0.1:8000/v1/billing", false},
      {"http://127.0.0.1:8000/payments/x", false},
      {"http://127.0.0.1:80000/pay/x", false},
      {"http://127.0.0.1:8000.evil.example/pay/x", false},
      {"http://127.0.0.1:8000@evil.example/pay/x", false},
      {"https://127.0.0.1:8000/pay/x", false},
      {"http://127.0.0.1:8001/pay/x", false},
      {"http://127.0.0.1:8000/pay/x y", false},
      {"http://127.0.0.1:8000/pay/<x>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(payment_allowed(c.url, with_stand_in), c.allowed) << c.url;
    EXPECT_FALSE(payment_allowed(c.url, HOSTS) && c.url.starts_with("http:")) << c.url;
  }
}

TEST(OpenPayment, OpensAnAllowedAddressUnchanged) {
  test::RecordingOpener opener;
  const std::string url = "https://checkout.stripe.com/c/pay/cs_test_a1#fidkdWxOYHw%3D";
  EXPECT_EQ(open_payment(url, HOSTS, opener), std::nullopt);
  EXPECT_EQ(opener.opened(), std::vector{url});
}

TEST(OpenPayment, RefusesBeforeTheOpenerIsAsked) {
  test::RecordingOpener opener;
  EXPECT_EQ(open_payment("https://checkout.stripe.com/", HOSTS, opener),
            Failure{"That payment address is not allowed."});
  EXPECT_TRUE(opener.opened().empty());
}

TEST(OpenPayment, ReportsAnOpenerThatCannotStart) {
  test::RecordingOpener failing_opener(false);
  EXPECT_EQ(open_payment("https://billing.stripe.com/p/x", HOSTS, failing_opener),
            Failure{"Could not open your browser."});

  ProgramOpener missing_program("/nonexistent/zavo-opener");
  EXPECT_EQ(open_payment("https://billing.stripe.com/p/x", HOSTS, missing_program),
            Failure{"Could not open your browser."});
}

}  // namespace
}  // namespace zavo::core
