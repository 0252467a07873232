#include "core/google_sign_in.hpp"

#include <system_error>
#include <thread>

#include "core/attempt.hpp"
#include "core/auth_address.hpp"

namespace zavo::core {

void google_sign_in(std::string url, std::string_view auth_domain, std::shared_ptr<Opener> opener,
                    const ReceiverSettings& settings, SignInDone done) {
  if (!allowed(url, auth_domain)) {
    done(Failure{std::string(SIGN_IN_NOT_ALLOWED)});
    return;
  }
  const std::uint64_t number = take_attempt_number();
  // Shared so the caller can still answer if the worker thread cannot be started.
  const auto finish = std::make_shared<SignInDone>(std::move(done));
  try {
    std::thread([url = std::move(url), number, opener = std::move(opener), settings, finish] {
      SignInOutcome outcome = Failure{std::string(SIGN_IN_STOPPED)};
      try {
        outcome = receive_callback(url, number, *opener, settings);
      } catch (...) {
        // Any exception ends the attempt abnormally; the page is told so below.
      }
      (*finish)(std::move(outcome));
    }).detach();
  } catch (const std::system_error&) {
    (*finish)(Failure{std::string(SIGN_IN_STOPPED)});
  }
}

}  // namespace zavo::core
