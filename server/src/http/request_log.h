#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zavo::http {

// One readable line per request: method, path (never the query or headers, so no token or
// password can reach the log), status and time taken.
std::string format_request_line(std::string_view method, std::string_view path, int status,
                                std::optional<std::chrono::microseconds> took);

using LogSink = std::function<void(std::string_view line)>;
// Writes whole lines to standard output, one writer at a time.
LogSink standard_output_sink();

}  // namespace zavo::http
