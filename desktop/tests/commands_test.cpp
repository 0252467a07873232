/*
 * Drives the command dispatcher as a page would, with a command name, a JSON text of arguments and
 * a responder, and checks the reply along with its side effects. Two effects matter: which
 * addresses reached the opener, and whether the global ATTEMPT counter moved. That counter is
 * shared by all tests in the process, so each test that checks it compares with a value read just
 * before dispatching. Most cases are answered before dispatch returns; the successful sign-in
 * waits for its reply through a promise.
 */
#include "core/commands.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/attempt.hpp"
#include "escaped_text.hpp"
#include "loopback_client.hpp"

namespace zavo::core {
namespace {

using namespace std::chrono_literals;

const PaymentHosts HOSTS{"checkout.stripe.com", "billing.stripe.com", ""};
const std::string PAYMENT_URL = "https://checkout.stripe.com/c/pay/cs_test_1";
const std::string SIGN_IN_URL = "https://abcd.supabase.co/auth/v1/authorize?provider=google";

// The receiver's waits are cut to fractions of a second, with 3 s for the whole sign-in, so that a
// failing test ends soon. Only the test that completes a sign-in passes a port; the others keep 0.
CommandServices services_with(std::shared_ptr<Opener> opener, std::uint16_t port = 0) {
  ReceiverSettings receiver;
  receiver.port = port;
  receiver.bind_interval = 20ms;
  receiver.bind_window = 400ms;
  receiver.accept_poll_interval = 20ms;
  receiver.sign_in_timeout = 3s;
  receiver.connection_timeout = 300ms;
  return CommandServices{std::move(opener), HOSTS, "supabase.co", receiver};
}

// Collects every reply, to check that each call is answered exactly once.
struct Replies {
  std::vector<CommandReply> received;
  // The returned function holds a pointer to this object, so the Replies must outlive any call
  // that may still answer.
  Responder responder() {
    return [this](CommandReply reply) { received.push_back(std::move(reply)); };
  }
};

// The text is JSON already: ok("null") stands for the JSON value null, and a string result needs
// its own quotes.
CommandReply ok(std::string json) {
  return CommandResult{std::move(json)};
}
CommandReply failed(std::string text) {
  return Failure{std::move(text)};
}

// The failure text carries the placeholder COMMAND, so that one row serves both commands.
struct ArgumentCase {
  std::string arguments;
  std::string failure;
};

// GoogleTest finds this function by its name and argument type when it prints a parameter;
// escaping keeps a byte such as 0xFF readable in the output.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
  *out << test::escaped(c.arguments);
}

class UrlArgument : public testing::TestWithParam<ArgumentCase> {};

// Both commands must reject bad arguments in the same words, before the opener or the attempt
// counter is touched.
TEST_P(UrlArgument, IsDecodedByKeyBeforeTheCommandRuns) {
  for (const std::string command : {"open_payment", "google_sign_in"}) {
    auto opener = std::make_shared<test::RecordingOpener>();
    const CommandDispatcher dispatcher(services_with(opener));
    const auto attempt_before = ATTEMPT.load();
    Replies replies;
    dispatcher.dispatch(command, GetParam().arguments, replies.responder());

    std::string failure = GetParam().failure;
    // Swaps the 7 letters of the placeholder for the name, giving for example "The command
    // open_payment needs the argument url." A row without the placeholder would make replace
    // throw, as find would return npos.
    failure.replace(failure.find("COMMAND"), 7, command);
    EXPECT_EQ(replies.received, std::vector{failed(failure)}) << GetParam().arguments;
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_EQ(ATTEMPT.load(), attempt_before);
  }
}

// The rows cover three kinds of failure. The key is missing, where an empty text counts as an
// empty object and "URL" is not "url"; the value is not a string; or the text is no JSON object,
// which includes cut-off JSON and a byte that is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlArgument,
    testing::Values(
        ArgumentCase{"{}", "The command COMMAND needs the argument url."},
        ArgumentCase{"", "The command COMMAND needs the argument url."},
        ArgumentCase{R"({"URL":"https://checkout.stripe.com/x"})",
                     "The command COMMAND needs the argument url."},
        ArgumentCase{R"({"url":42})", "The argument url of the command COMMAND must be a string."},
        ArgumentCase{R"({"url":null})",
                     "The argument url of the command COMMAND must be a string."},
        ArgumentCase{R"({"url":["https://checkout.stripe.com/x"]})",
                     "The argument url of the command COMMAND must be a string."},
        ArgumentCase{R"({"url":{"href":"x"}})",
                     "The argument url of the command COMMAND must be a string."},
        ArgumentCase{R"(["url"])", "The arguments of the command COMMAND must be a JSON object."},
        ArgumentCase{R"("url")", "The arguments of the command COMMAND must be a JSON object."},
        ArgumentCase{R"({"url":)", "The arguments of the command COMMAND must be a JSON object."},
        ArgumentCase{"{\"url\":\"\xFF\"}",
                     "The arguments of the command COMMAND must be a JSON object."}));

TEST(OpenPaymentCommand, OpensAGoodAddressAndIgnoresExtraKeys) {
  auto opener = std::make_shared<test::RecordingOpener>();
  const CommandDispatcher dispatcher(services_with(opener));
  Replies replies;
  dispatcher.dispatch("open_payment",
                      R"({"url":"https://checkout.stripe.com/c/pay/cs_test_1","extra":[1,{}]})",
                      replies.responder());
  EXPECT_EQ(replies.received, std::vector{ok("null")});
  EXPECT_EQ(opener->opened(), std::vector{PAYMENT_URL});
}

TEST(OpenPaymentCommand, DecodesJsonEscapesBeforeChecking) {
  auto opener = std::make_shared<test::RecordingOpener>();
  const CommandDispatcher dispatcher(services_with(opener));
  Replies replies;
  dispatcher.dispatch("open_payment", R"({"url":"https:\/\/checkout.stripe.com\/c\u0020x"})",
                      replies.responder());
  dispatcher.dispatch("open_payment", R"({"url":"https:\/\/checkout.stripe.com\/c\u00e9"})",
                      replies.responder());
  EXPECT_EQ(replies.received,
            (std::vector{failed("That payment address is not allowed."), ok("null")}));
  EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://checkout.stripe.com/c\xC3\xA9"});
}

// The two failures come from different stages: the http address is turned down by the check, while
// the https one passes it and then fails to open.
TEST(OpenPaymentCommand, PassesTheFailureTextsOnUnchanged) {
  auto failing_opener = std::make_shared<test::RecordingOpener>(false);
  const CommandDispatcher dispatcher(services_with(failing_opener));
  Replies replies;
  dispatcher.dispatch("open_payment", R"({"url":"http://checkout.stripe.com/c/pay"})",
                      replies.responder());
  dispatcher.dispatch("open_payment", R"({"url":"https://checkout.stripe.com/c/pay"})",
                      replies.responder());
  EXPECT_EQ(replies.received, (std::vector{failed("That payment address is not allowed."),
                                           failed("Could not open your browser.")}));
}

// Cancelling does not depend on its arguments, so even text that is not JSON gets a null reply.
// Each call raises the counter by exactly one.
TEST(CancelCommand, ResolvesNullWhateverItsArgumentsAndBumpsTheCounterOnly) {
  auto opener = std::make_shared<test::RecordingOpener>();
  const CommandDispatcher dispatcher(services_with(opener));
  for (const std::string arguments : {"", "{}", R"({"url":5})", "not json"}) {
    const auto before = ATTEMPT.load();
    Replies replies;
    dispatcher.dispatch("cancel_google_sign_in", arguments, replies.responder());
    EXPECT_EQ(replies.received, std::vector{ok("null")});
    EXPECT_EQ(ATTEMPT.load(), before + 1);
  }
  EXPECT_TRUE(opener->opened().empty());
}

TEST(Dispatcher, RejectsUnknownNamesMatchedByteForByte) {
  auto opener = std::make_shared<test::RecordingOpener>();
  const CommandDispatcher dispatcher(services_with(opener));
  // Near misses count as unknown: a capital letter or a trailing space is enough. The name is
  // repeated as it came, so the empty one leaves two spaces in the message.
  for (const std::string name : {"open_browser", "Open_payment", "open_payment ", "", "plugin:x"}) {
    const auto before = ATTEMPT.load();
    Replies replies;
    dispatcher.dispatch(name, R"({"url":"https://checkout.stripe.com/c/pay"})",
                        replies.responder());
    EXPECT_EQ(replies.received, std::vector{failed("The command " + name + " was not found.")});
    EXPECT_EQ(ATTEMPT.load(), before);
  }
  EXPECT_TRUE(opener->opened().empty());
}

// Apart from the provider, this address equals SIGN_IN_URL, which is accepted, so the provider
// alone causes the refusal.
TEST(GoogleSignInCommand, RefusesAnAddressWithoutTouchingTheCounter) {
  auto opener = std::make_shared<test::RecordingOpener>();
  const CommandDispatcher dispatcher(services_with(opener));
  const auto before = ATTEMPT.load();
  Replies replies;
  dispatcher.dispatch("google_sign_in",
                      R"({"url":"https://abcd.supabase.co/auth/v1/authorize?provider=github"})",
                      replies.responder());
  EXPECT_EQ(replies.received, std::vector{failed("That sign-in address is not allowed.")});
  EXPECT_EQ(ATTEMPT.load(), before);
}

TEST(GoogleSignInCommand, ResolvesWithTheTargetAsAJsonString) {
  const std::uint16_t port = test::free_port();
  // The request carries a quote, a backslash and a byte that is not valid UTF-8, the three things
  // that need care when the target becomes a JSON string.
  auto browser = std::make_shared<test::FakeBrowser>(
      port, std::vector<std::string>{"GET /?code=a\"b\\c\xFF HTTP/1.1\r\n\r\n"});
  const CommandDispatcher dispatcher(services_with(browser, port));
  std::promise<CommandReply> reply;
  int calls = 0;
  // The count is raised before the promise is set, so the test thread reads it safely after get()
  // returns. A second set_value on the same promise would throw.
  dispatcher.dispatch("google_sign_in", R"({"url":")" + SIGN_IN_URL + R"("})", [&](CommandReply r) {
    ++calls;
    reply.set_value(std::move(r));
  });
  // The quote and the backslash come back escaped, and the byte 0xFF is replaced by U+FFFD,
  // written here as its UTF-8 bytes EF BF BD.
  EXPECT_EQ(reply.get_future().get(), ok(R"("/?code=a\"b\\c)"
                                         "\xEF\xBF\xBD\""));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(browser->opened(), std::vector{SIGN_IN_URL});
}

}  // namespace
}  // namespace zavo::core
