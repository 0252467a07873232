#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/browser_opener.hpp"
#include "core/failure.hpp"

namespace zavo::core {

inline constexpr std::uint16_t LOOPBACK_PORT = 47801;
inline constexpr std::chrono::milliseconds BIND_INTERVAL{100};
inline constexpr std::chrono::milliseconds BIND_WINDOW{2000};
inline constexpr std::chrono::milliseconds ACCEPT_POLL_INTERVAL{150};
inline constexpr std::chrono::milliseconds SIGN_IN_TIMEOUT{300'000};
inline constexpr std::chrono::milliseconds CONNECTION_TIMEOUT{5000};
inline constexpr std::size_t CONNECTION_BUFFER_SIZE = 8192;
inline constexpr std::size_t CONNECTION_LIMIT = 64;

inline constexpr std::string_view SIGN_IN_COULD_NOT_START =
    "Google sign-in could not start on this computer. Close other ZAVO ONE windows and try "
    "again.";
inline constexpr std::string_view SIGN_IN_TOOK_TOO_LONG =
    "Google sign-in took too long. Try again.";
inline constexpr std::string_view SIGN_IN_CANCELLED = "Google sign-in was cancelled.";

// The page the browser shows once it has come back with the callback.
inline constexpr std::string_view CALLBACK_PAGE =
    "<!doctype html><meta charset=utf-8><title>ZAVO ONE</title>"
    "<body style=\"margin:0;min-height:100vh;display:grid;place-items:center;background:#000;"
    "color:#fff;font:16px/1.5 system-ui,sans-serif\">"
    "<div style=\"text-align:center\">"
    "<p style=\"font-size:22px;font-weight:600;margin:0 0 8px\">Back to ZAVO ONE</p>"
    "<p style=\"color:#b4b4b4;margin:0\">You can close this tab. The app is finishing your "
    "sign-in.</p>"
    "</div>";
static_assert(CALLBACK_PAGE.size() == 402);

inline constexpr std::string_view CALLBACK_REPLY_HEAD =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: 402\r\n"
    "Cache-Control: no-store\r\n"
    "Connection: close\r\n"
    "\r\n";

inline constexpr std::string_view NOT_FOUND_REPLY =
    "HTTP/1.1 404 Not Found\r\n"
    "Content-Length: 0\r\n"
    "Connection: close\r\n"
    "\r\n";
static_assert(NOT_FOUND_REPLY.size() == 64);

// The receiver's timing and port; the defaults are the shipped values.
struct ReceiverSettings {
  std::uint16_t port = LOOPBACK_PORT;
  std::chrono::milliseconds bind_interval = BIND_INTERVAL;
  std::chrono::milliseconds bind_window = BIND_WINDOW;
  // The longest the wait goes without looking for a cancelled or superseded attempt; new
  // connections and requests are served as they arrive.
  std::chrono::milliseconds accept_poll_interval = ACCEPT_POLL_INTERVAL;
  std::chrono::milliseconds sign_in_timeout = SIGN_IN_TIMEOUT;
  // Each connection's own time, from its acceptance, to send its request.
  std::chrono::milliseconds connection_timeout = CONNECTION_TIMEOUT;
};

// The callback's request target, exactly as received, or the failure sentence.
using SignInOutcome = std::variant<std::string, Failure>;

// True for the target of the browser's return from Google: "/?" and "code=" or "error".
[[nodiscard]] bool is_callback_target(std::string_view target);

// Binds 127.0.0.1 on the settings' port, opens the address in the browser and serves
// connections side by side until the callback arrives, the attempt is superseded or cancelled,
// or the time-out passes. A request is answered once its header block ends, its client stops
// sending, CONNECTION_BUFFER_SIZE bytes have come (the rest is never read) or its connection's
// time is up, on what came by then. With CONNECTION_LIMIT connections open, the oldest is
// dropped unanswered for a new one, so that idle local clients cannot keep the browser out.
// Blocks the calling thread; never indefinitely.
[[nodiscard]] SignInOutcome receive_callback(std::string_view address, std::uint64_t attempt,
                                             Opener& opener, const ReceiverSettings& settings);

}  // namespace zavo::core
