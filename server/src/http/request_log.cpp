/*
 * Formats a request as one escaped log line and supplies a sink for such lines. The line has no
 * break of its own; the sink adds it.
 */
#include "http/request_log.h"

#include <cstdio>
#include <mutex>

namespace zavo::http {

std::string log_text(std::string_view text) {
  std::string written;
  written.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '\\') {
      // Room for the backslash, x, two hex digits and the closing null.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      written += escaped;
    } else {
      written += c;
    }
  }
  return written;
}

std::string format_request_line(std::string_view method, std::string_view path, int status,
                                std::optional<std::chrono::microseconds> took) {
  std::string line;
  line.append(log_text(method)).append(" ").append(log_text(path)).append(" ");
  line.append(std::to_string(status));
  if (took) {
    char text[32];
    // 1234 microseconds are written as " 1.2 ms".
    std::snprintf(text, sizeof text, " %.1f ms", static_cast<double>(took->count()) / 1000.0);
    line += text;
  }
  return line;
}

LogSink standard_output_sink() {
  return [](std::string_view line) {
    // Static, so copies of the sink share one lock and a line stays together with its break.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

}  // namespace zavo::http
