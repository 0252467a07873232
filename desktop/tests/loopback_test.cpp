#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/attempt.hpp"
#include "core/google_sign_in.hpp"
#include "core/loopback_receiver.hpp"
#include "loopback_client.hpp"

namespace zavo::core {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Must pass google_sign_in's address check with "supabase.co"; the receiver tests just compare it
// with what the opener was given.
const std::string SIGN_IN_ADDRESS =
    "https://abcd.supabase.co/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1";

// The 200 reply, built here piece by piece from the page's description.
std::string expected_callback_reply() {
  const std::string page =
      std::string("<!doctype html><meta charset=utf-8><title>ZAVO ONE</title>") +
      "<body style=\"margin:0;min-height:100vh;display:grid;place-items:center;background:#000;"
      "color:#fff;font:16px/1.5 system-ui,sans-serif\">" +
      "<div style=\"text-align:center\">" +
      "<p style=\"font-size:22px;font-weight:600;margin:0 0 8px\">Back to ZAVO ONE</p>" +
      "<p style=\"color:#b4b4b4;margin:0\">You can close this tab. The app is finishing your "
      "sign-in.</p>" +
      "</div>";
  // The header below spells the length out as 402, so a change to the page's text must change both
  // numbers. A wrong length here fails with a clear size mismatch and not just a long string
  // difference.
  EXPECT_EQ(page.size(), 402U);
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 402\r\n"
         "Cache-Control: no-store\r\nConnection: close\r\n\r\n" +
         page;
}

const std::string NOT_FOUND =
    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Short durations so a whole attempt runs in well under a second.
ReceiverSettings quick_settings() {
  // Each call picks a new port, so a test must share one settings object between the receiver and
  // its clients. Binding is tried about every 20 ms for 400 ms, some twenty times.
  return ReceiverSettings{.port = test::free_port(),
                          .bind_interval = 20ms,
                          .bind_window = 400ms,
                          .accept_poll_interval = 20ms,
                          .sign_in_timeout = 3s,
                          .connection_timeout = 300ms};
}

// Blocks until the attempt ends. The number is taken on the calling thread, so when this runs
// under std::async a cancel issued before the worker gets here does not count against the attempt.
SignInOutcome receive(Opener& opener, const ReceiverSettings& settings) {
  return receive_callback(SIGN_IN_ADDRESS, take_attempt_number(), opener, settings);
}

// Starts waiting for the callback and returns once the browser has been asked to open.
std::future<SignInOutcome> start_receiving(test::RecordingOpener& opener,
                                           const ReceiverSettings& settings) {
  // The opener is captured by reference and must outlive the future. Tests declare it first, and a
  // std::async future waits in its destructor, so even a failed ASSERT that leaves the test early
  // keeps the opener alive until the attempt ends.
  auto outcome =
      std::async(std::launch::async, [&opener, settings] { return receive(opener, settings); });
  // A recorded address is the sign that the port is bound; a client connecting sooner could be
  // refused.
  while (opener.opened().empty()) {
    std::this_thread::sleep_for(5ms);
  }
  return outcome;
}

// The other tests mostly run with shortened durations, so a changed default would pass unnoticed
// without these checks. NOT_FOUND is written out separately in this file, so comparing it with
// NOT_FOUND_REPLY checks the bytes and not a constant against itself.
TEST(LoopbackReceiver, ShippedValues) {
  const ReceiverSettings shipped;
  EXPECT_EQ(shipped.port, 47801);
  EXPECT_EQ(shipped.bind_interval, 100ms);
  EXPECT_EQ(shipped.bind_window, 2s);
  EXPECT_EQ(shipped.accept_poll_interval, 150ms);
  EXPECT_EQ(shipped.sign_in_timeout, 300s);
  EXPECT_EQ(shipped.connection_timeout, 5s);
  EXPECT_EQ(CONNECTION_BUFFER_SIZE, 8192U);
  EXPECT_EQ(CONNECTION_LIMIT, 64U);
  EXPECT_EQ(NOT_FOUND_REPLY, NOT_FOUND);
  EXPECT_EQ(NOT_FOUND.size(), 64U);
}

TEST(LoopbackReceiver, ReturnsTheCallbackTargetUnchangedAndServesThePage) {
  // A code, an error and an empty code with a state in front all count as callbacks. Escapes such
  // as %2F must come back undecoded.
  for (const std::string target :
       {"/?code=4%2F0Ab_cD-e&scope=email%20profile", "/?error=access_denied&error_description=x",
        "/?state=s&code="}) {
    const ReceiverSettings settings = quick_settings();
    test::FakeBrowser browser(settings.port, {test::get_request(target)});
    EXPECT_EQ(receive(browser, settings), SignInOutcome{target});
    EXPECT_EQ(browser.opened(), std::vector{SIGN_IN_ADDRESS});
    EXPECT_EQ(browser.replies(), std::vector{expected_callback_reply()});
    // The probe sets SO_REUSEADDR, so connections still winding down after the visit do not make
    // the port look taken; a listener left open would.
    EXPECT_TRUE(test::port_is_free(settings.port));
  }
}

TEST(LoopbackReceiver, AnswersOtherVisitsWithNotFoundAndKeepsWaiting) {
  const ReceiverSettings settings = quick_settings();
  // In turn: another path, no query, an unknown parameter, an empty query, a code on the wrong
  // path, a code with the wrong method, and a request line without a target. The last entry has no
  // headers or closing blank line, which shows that the request line alone is enough.
  const std::vector<std::string> others = {
      test::get_request("/favicon.ico"),
      test::get_request("/"),
      test::get_request("/?x=1"),
      test::get_request("/?"),
      test::get_request("/x?code=1"),
      "POST /?code=abc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n",
      "GET\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /?code=abc\r\n",  // the callback itself comes last and wins
  };
  test::FakeBrowser browser(settings.port, others);
  EXPECT_EQ(receive(browser, settings), SignInOutcome{"/?code=abc"});
  // Eight visits give seven "not found" replies and then the page, in the order they were made.
  std::vector<std::string> expected(others.size() - 1, NOT_FOUND);
  expected.push_back(expected_callback_reply());
  EXPECT_EQ(browser.replies(), expected);
}

TEST(LoopbackReceiver, SurvivesSilentGarbageAndOversizedClients) {
  const ReceiverSettings settings = quick_settings();
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);

  // A client that sends nothing is answered after the read time-out and dropped.
  const auto silent_start = Clock::now();
  EXPECT_EQ(test::visit(settings.port, ""), NOT_FOUND);
  // The wait must come to at least 250 ms: the 300 ms time-out less 50 ms of tolerance.
  EXPECT_GE(Clock::now() - silent_start, settings.connection_timeout - 50ms);

  // The length is given because the literal contains a zero byte, which would otherwise end the
  // string: 6 bytes of garbage and 12 of "GET /?code=1" make 18. The code must not be found there,
  // since it does not start the request.
  EXPECT_EQ(test::visit(settings.port, std::string("\xFF\xFE\0\r\n\x80GET /?code=1", 18)),
            NOT_FOUND);
  // More than the buffer: only the first 8192 bytes are read; the rest may reset the connection.
  test::visit(settings.port, "GET /?state=1 HTTP/1.1\r\n" + std::string(100'000, 'A'));
  // A request line split over the buffer's end is cut there.
  EXPECT_EQ(test::visit(settings.port, "GET /?code=" + std::string(8192, 'c')),
            expected_callback_reply());
  const SignInOutcome result = outcome.get();
  // Stops here on a Failure, where std::get would throw.
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  // "GET /?code=" takes 11 of the 8192 bytes read, which leaves 8181 of the letters in the target.
  EXPECT_EQ(std::get<std::string>(result), "/?code=" + std::string(8192 - 11, 'c'));
}

TEST(LoopbackReceiver, AssemblesARequestThatArrivesInPieces) {
  const ReceiverSettings settings = quick_settings();
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);
  const test::Client browser(settings.port);
  // The first cut falls inside the word "code", so a receiver that judged the first read alone
  // would answer "not found". The three pauses add up to 60 ms, well inside the 300 ms connection
  // time-out.
  for (const std::string_view piece :
       {"GET /?co", "de=in-pieces HTTP/1.1\r\n", "Host: x\r\n\r\n"}) {
    browser.send(piece);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(browser.read_all(), expected_callback_reply());
  EXPECT_EQ(outcome.get(), SignInOutcome{"/?code=in-pieces"});
}

// A deadline counted from acceptance, not from the last byte, so sending slowly buys nothing.
TEST(LoopbackReceiver, AClientThatDripsItsRequestIsAnsweredAtItsDeadline) {
  const ReceiverSettings settings = quick_settings();
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);
  {
    const test::Client slow(settings.port);
    const std::string request = "GET /slow HTTP/1.1\r\nX-Slow: " + std::string(1000, 'a');
    std::size_t sent = 0;
    // The 10 ms poll is both the pause between bytes and the check for an answer. About 30 bytes
    // go out before the 300 ms deadline, while the whole request of 1028 bytes would need over ten
    // seconds.
    while (sent < request.size() && !slow.readable_within(10ms)) {
      slow.send(request.substr(sent++, 1));
    }
    // Bytes left over prove that the receiver ended the loop, not the end of the request.
    EXPECT_LT(sent, request.size());
    EXPECT_EQ(slow.read_all(), NOT_FOUND);
  }
  EXPECT_EQ(test::visit(settings.port, test::get_request("/?code=after")),
            expected_callback_reply());
  EXPECT_EQ(outcome.get(), SignInOutcome{"/?code=after"});
}

TEST(LoopbackReceiver, AtTheLimitTheOldestConnectionMakesRoomForTheNewest) {
  ReceiverSettings settings = quick_settings();
  // With the 300 ms of quick_settings, idle clients could reach their deadline during the test and
  // be dropped for that reason instead of for the limit.
  settings.connection_timeout = CONNECTION_TIMEOUT;
  settings.sign_in_timeout = 10s;
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);
  // Client can be neither copied nor moved, so the vector holds pointers.
  std::vector<std::unique_ptr<test::Client>> idle;
  for (std::size_t i = 0; i < CONNECTION_LIMIT; ++i) {
    idle.push_back(std::make_unique<test::Client>(settings.port));
    ASSERT_TRUE(idle.back()->connected());
  }

  // With 64 idle connections held, this is the 65th, and idle[0] has to go.
  const test::Client browser(settings.port);
  // Dropped unanswered, long before its deadline would have brought "not found".
  EXPECT_EQ(idle.front()->read_all(), "");
  // One newcomer costs one connection: the second oldest has been neither answered nor closed. A
  // wait of 0 ms looks without blocking.
  EXPECT_FALSE(idle[1]->readable_within(0ms));
  browser.send(test::get_request("/?code=newest"));
  EXPECT_EQ(browser.read_all(), expected_callback_reply());
  EXPECT_EQ(outcome.get(), SignInOutcome{"/?code=newest"});
}

// Raises the soft limit on open files up to the hard limit when it is below what is needed.
bool allow_open_files(rlim_t needed) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return false;
  }
  if (limit.rlim_cur >= needed) {
    return true;
  }
  // The soft limit cannot go above the hard one, so nothing is changed when even that would be too
  // low.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < needed) {
    return false;
  }
  // With a soft limit of 256, a hard limit of 4096 and 1168 needed, the soft limit becomes 4096.
  // An unlimited hard limit raises it just to what is needed. The change lasts for the rest of the
  // process.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : limit.rlim_max;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Local programs that open connections and send nothing, or a byte at a time, must not keep
// the browser's callback waiting: with one connection served at a time, each idle one held the
// receiver for the whole connection time-out.
TEST(LoopbackReceiver, AnswersTheCallbackWithinASecondWhileIdleAndDrippingClientsHoldOn) {
  constexpr std::size_t IDLE_CLIENTS = 1000;
  constexpr std::size_t DRIPPING_CLIENTS = 4;
  // Both ends of the connections live in this process: 1004 client sockets, up to 64 accepted by
  // the receiver, and 100 to spare make 1168.
  ASSERT_TRUE(allow_open_files(IDLE_CLIENTS + DRIPPING_CLIENTS + CONNECTION_LIMIT + 100))
      << "The hard limit on open files is too low for this test.";
  ReceiverSettings settings = quick_settings();
  settings.connection_timeout = CONNECTION_TIMEOUT;
  settings.sign_in_timeout = 20s;
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);

  std::vector<std::unique_ptr<test::Client>> idle;
  for (std::size_t i = 0; i < IDLE_CLIENTS; ++i) {
    idle.push_back(std::make_unique<test::Client>(settings.port));
    ASSERT_TRUE(idle.back()->connected());
  }
  // Each client's thread keeps a pointer to its object, so the object must stay at one address
  // while the vector grows.
  std::vector<std::unique_ptr<test::DrippingClient>> dripping;
  for (std::size_t i = 0; i < DRIPPING_CLIENTS; ++i) {
    dripping.push_back(std::make_unique<test::DrippingClient>(settings.port));
    ASSERT_TRUE(dripping.back()->connected());
  }
  // A connect can succeed while the connection is still queued in the kernel, so this gives the
  // receiver time to work through the queue and the dripping clients time to start sending.
  std::this_thread::sleep_for(100ms);

  const auto start = Clock::now();
  const std::string reply = test::visit(settings.port, test::get_request("/?code=through"));
  const SignInOutcome result = outcome.get();
  // Measured after outcome.get(), so the second covers the receiver's return as well as its reply.
  const auto took = Clock::now() - start;
  EXPECT_EQ(reply, expected_callback_reply());
  EXPECT_EQ(result, SignInOutcome{"/?code=through"});
  EXPECT_LT(took, 1s);
}

TEST(LoopbackReceiver, CallbackWithInvalidUtf8ComesBackAsValidText) {
  const ReceiverSettings settings = quick_settings();
  test::FakeBrowser browser(settings.port, {"GET /?code=a\xFF\xC3 HTTP/1.1\r\n\r\n"});
  // FF is never valid in UTF-8, and C3 needs a continuation byte but is followed by a space. Each
  // becomes one replacement character, EF BF BD.
  EXPECT_EQ(receive(browser, settings), SignInOutcome{"/?code=a\xEF\xBF\xBD\xEF\xBF\xBD"});
}

TEST(LoopbackReceiver, CancelEndsTheWaitWithinAPollAndFreesThePort) {
  ReceiverSettings settings = quick_settings();
  settings.accept_poll_interval = ACCEPT_POLL_INTERVAL;
  test::RecordingOpener opener;
  auto outcome = start_receiving(opener, settings);
  // Lets the receiver go from the opener call into its wait, so the cancel lands in the middle of
  // it.
  std::this_thread::sleep_for(50ms);
  const auto cancelled_at = Clock::now();
  cancel_google_sign_in();
  EXPECT_EQ(outcome.get(), SignInOutcome{Failure{"Google sign-in was cancelled."}});
  // The 250 ms on top of one poll is slack for a busy machine.
  EXPECT_LT(Clock::now() - cancelled_at, ACCEPT_POLL_INTERVAL + 250ms);
  EXPECT_TRUE(test::port_is_free(settings.port));
}

TEST(LoopbackReceiver, TimesOutFromTheMomentTheBrowserWasAskedAndFreesThePort) {
  ReceiverSettings settings = quick_settings();
  settings.sign_in_timeout = 300ms;
  test::RecordingOpener opener;
  const auto start = Clock::now();
  EXPECT_EQ(receive(opener, settings),
            SignInOutcome{Failure{"Google sign-in took too long. Try again."}});
  // The clock starts before binding, so this proves the attempt did not end early; it does not
  // measure the time-out exactly.
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_TRUE(test::port_is_free(settings.port));
}

TEST(LoopbackReceiver, GivesUpOnATakenPortWithoutOpeningTheBrowser) {
  const ReceiverSettings settings = quick_settings();
  // The holder listens as well as binds, because a listening socket keeps others off the port even
  // if they set SO_REUSEADDR.
  const test::PortHolder other_program(settings.port);
  ASSERT_TRUE(other_program.held());
  test::RecordingOpener opener;
  const auto start = Clock::now();
  EXPECT_EQ(receive(opener, settings),
            SignInOutcome{Failure{"Google sign-in could not start on this computer. Close other "
                                  "ZAVO ONE windows and try again."}});
  EXPECT_GE(Clock::now() - start, settings.bind_window);
  // Between 400 and 900 ms: the whole window is used, and the attempt ends soon after it.
  EXPECT_LT(Clock::now() - start, settings.bind_window + 500ms);
  EXPECT_TRUE(opener.opened().empty());
}

TEST(LoopbackReceiver, BindsOnceThePortIsReleasedWithinTheWindow) {
  const ReceiverSettings settings = quick_settings();
  auto other_program = std::make_unique<test::PortHolder>(settings.port);
  ASSERT_TRUE(other_program->held());
  test::FakeBrowser browser(settings.port, {test::get_request("/?code=late")});
  auto outcome = std::async(std::launch::async, [&] { return receive(browser, settings); });
  // The port stays taken for the first 150 ms of the 400 ms window, so several tries fail before
  // one succeeds.
  std::this_thread::sleep_for(150ms);
  other_program.reset();
  EXPECT_EQ(outcome.get(), SignInOutcome{"/?code=late"});
}

TEST(LoopbackReceiver, ASupersededAttemptStopsBindingAndNeverOpensTheBrowser) {
  const ReceiverSettings settings = quick_settings();
  const test::PortHolder other_program(settings.port);
  test::RecordingOpener opener;
  // start_receiving would wait forever here, as the opener is not called while the port is taken.
  auto outcome = std::async(std::launch::async, [&] { return receive(opener, settings); });
  // Long enough for the worker to take its number, without which the cancel would miss it, and
  // well short of the 400 ms window.
  std::this_thread::sleep_for(60ms);
  cancel_google_sign_in();
  EXPECT_EQ(outcome.get(), SignInOutcome{Failure{"Google sign-in was cancelled."}});
  EXPECT_TRUE(opener.opened().empty());
}

TEST(LoopbackReceiver, ReportsAnOpenerThatCannotStartAndFreesThePort) {
  const ReceiverSettings settings = quick_settings();
  test::RecordingOpener failing_opener(false);
  EXPECT_EQ(receive(failing_opener, settings),
            SignInOutcome{Failure{"Could not open your browser."}});
  EXPECT_TRUE(test::port_is_free(settings.port));
}

// The opener's child (and any browser it starts) must not inherit the listener: it would keep
// the port taken long after the attempt ended.
TEST(LoopbackReceiver, TheOpenersChildDoesNotKeepThePort) {
  const ReceiverSettings settings = quick_settings();
  ProgramOpener lingering_browser("/bin/sleep");  // sleeps for "1" second
  // Taken before the worker starts, so the cancel below is certain to hit this attempt; a
  // ProgramOpener keeps no record to wait for.
  const std::uint64_t number = take_attempt_number();
  auto outcome = std::async(std::launch::async, [&] {
    return receive_callback("1", number, lingering_browser, settings);
  });
  std::this_thread::sleep_for(100ms);
  cancel_google_sign_in();
  EXPECT_EQ(outcome.get(), SignInOutcome{Failure{"Google sign-in was cancelled."}});
  // The child is still asleep at this point, so a listener it had inherited would make this fail.
  EXPECT_TRUE(test::port_is_free(settings.port));
}

// google_sign_in: the command's asynchronous part around the receiver.

struct Answer {
  // The promise must be declared before the future, whose initializer uses it. The callback keeps
  // a pointer to this object, so a test must wait on the future before the Answer goes away, and a
  // second call would throw because the promise is already set.
  std::promise<SignInOutcome> promise;
  std::future<SignInOutcome> future = promise.get_future();
  SignInDone done() {
    return [this](SignInOutcome outcome) { promise.set_value(std::move(outcome)); };
  }
};

TEST(GoogleSignIn, RefusesAnAddressAtOnceWithoutTakingANumber) {
  const auto before = ATTEMPT.load();
  auto opener = std::make_shared<test::RecordingOpener>();
  Answer answer;
  // The host is the one accepted elsewhere, but the scheme is http.
  google_sign_in("http://abcd.supabase.co/auth/v1/authorize?provider=google", "supabase.co", opener,
                 quick_settings(), answer.done());
  // Ready without waiting means the callback ran before google_sign_in returned.
  ASSERT_EQ(answer.future.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(answer.future.get(), SignInOutcome{Failure{"That sign-in address is not allowed."}});
  // Taking a number would cancel a sign-in already under way, which a refused address must not do.
  EXPECT_EQ(ATTEMPT.load(), before);
  EXPECT_TRUE(opener->opened().empty());
}

TEST(GoogleSignIn, ReturnsTheCallbackFromAWorkerThread) {
  const ReceiverSettings settings = quick_settings();
  // Shared ownership, because the worker uses the opener after google_sign_in has returned.
  auto browser = std::make_shared<test::FakeBrowser>(
      settings.port, std::vector{test::get_request("/?code=xyz&state=1")});
  Answer answer;
  const auto before = ATTEMPT.load();
  google_sign_in(SIGN_IN_ADDRESS, "supabase.co", browser, settings, answer.done());
  // The number is taken before google_sign_in returns, so it can be checked without waiting for
  // the worker.
  EXPECT_EQ(ATTEMPT.load(), before + 1);
  EXPECT_EQ(answer.future.get(), SignInOutcome{"/?code=xyz&state=1"});
  EXPECT_EQ(browser->opened(), std::vector{SIGN_IN_ADDRESS});
}

TEST(GoogleSignIn, ASecondSignInCancelsTheFirstAndTakesThePortOver) {
  ReceiverSettings settings = quick_settings();
  settings.accept_poll_interval = ACCEPT_POLL_INTERVAL;
  settings.bind_interval = BIND_INTERVAL;
  // The second attempt has to keep trying to bind until the first notices the cancel at its next
  // poll, so this window must be longer than that poll.
  settings.bind_window = BIND_WINDOW;
  auto first_browser = std::make_shared<test::RecordingOpener>();
  Answer first;
  google_sign_in(SIGN_IN_ADDRESS, "supabase.co", first_browser, settings, first.done());
  // Makes sure the first attempt holds the port before the second begins.
  while (first_browser->opened().empty()) {
    std::this_thread::sleep_for(5ms);
  }

  // This browser makes its visit when its own opener is called, after the second attempt has bound
  // the port, so the first cannot receive the code.
  auto second_browser = std::make_shared<test::FakeBrowser>(
      settings.port, std::vector{test::get_request("/?code=second")});
  Answer second;
  google_sign_in(SIGN_IN_ADDRESS, "supabase.co", second_browser, settings, second.done());
  EXPECT_EQ(first.future.get(), SignInOutcome{Failure{"Google sign-in was cancelled."}});
  EXPECT_EQ(second.future.get(), SignInOutcome{"/?code=second"});
}

TEST(GoogleSignIn, ACancelBeforeTheSignInDoesNotStopIt) {
  const ReceiverSettings settings = quick_settings();
  // The sign-in below takes its number after this cancel and is therefore not affected.
  cancel_google_sign_in();
  auto browser = std::make_shared<test::FakeBrowser>(
      settings.port, std::vector{test::get_request("/?code=after-cancel")});
  Answer answer;
  google_sign_in(SIGN_IN_ADDRESS, "supabase.co", browser, settings, answer.done());
  EXPECT_EQ(answer.future.get(), SignInOutcome{"/?code=after-cancel"});
}

class ThrowingOpener final : public Opener {
 public:
  // Thrown on the worker thread, where an exception that escaped would end the whole process.
  bool start(std::string_view) override { throw std::runtime_error("opener broke"); }
};

TEST(GoogleSignIn, AnAbnormalEndIsReportedAndFreesThePort) {
  const ReceiverSettings settings = quick_settings();
  Answer answer;
  google_sign_in(SIGN_IN_ADDRESS, "supabase.co", std::make_shared<ThrowingOpener>(), settings,
                 answer.done());
  EXPECT_EQ(answer.future.get(), SignInOutcome{Failure{"Google sign-in stopped unexpectedly."}});
  // Checked as soon as the outcome arrives, so the listener must be closed before the callback
  // runs, even when an exception ended the attempt.
  EXPECT_TRUE(test::port_is_free(settings.port));
}

}  // namespace
}  // namespace zavo::core
