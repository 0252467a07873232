#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/browser_opener.hpp"
#include "core/loopback_receiver.hpp"

namespace zavo::core {

inline constexpr std::string_view SIGN_IN_NOT_ALLOWED = "That sign-in address is not allowed.";
inline constexpr std::string_view SIGN_IN_STOPPED = "Google sign-in stopped unexpectedly.";

using SignInDone = std::function<void(SignInOutcome)>;

// Checks the address and takes an attempt number on the calling thread, in the page's call
// order, then waits for the browser's callback on a worker thread of its own. done is called
// exactly once: on the calling thread before this returns when the address is refused or the
// worker cannot start, otherwise later on the worker thread.
void google_sign_in(std::string url, std::string_view auth_domain, std::shared_ptr<Opener> opener,
                    const ReceiverSettings& settings, SignInDone done);

}  // namespace zavo::core
