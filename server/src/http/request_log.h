#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::http {

// Outside text as it may stand in a log line: control characters, bytes from 0x7f up and the
// backslash written as \xNN, so no one can add a line of their own or send the terminal escapes.
// UTF-8 shows as its bytes, which keeps every line plain ASCII.
std::string log_text(std::string_view text);

// One readable line per request: method, path (never the query or headers, so no token or
// password can reach the log), status and time taken; outside text as log_text writes it.
std::string format_request_line(std::string_view method, std::string_view path, int status,
                                std::optional<std::chrono::microseconds> took);

using LogSink = std::function<void(std::string_view line)>;
// Writes whole lines to standard output, one writer at a time.
LogSink standard_output_sink();

}  // namespace zavo::http
