// Running the context builder on a dedicated thread with a chosen stack size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

namespace zavo::app {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;  // 8 MiB = 8 388 608 bytes
inline constexpr const char* kContextThreadName = "zavo-context";

struct ThreadStartFailed {
  std::string message;  // "unable to create thread with 8MiB stack: <OS error>"
};
struct BuilderPanicked {
  std::string message;  // the one line written to standard error, ending in "\n"
};

// Runs job on a new thread of stack_size bytes named kContextThreadName and joins it. Returns
// nothing on success, else which of the two start-up failures happened.
using ThreadOutcome = std::variant<std::monostate, ThreadStartFailed, BuilderPanicked>;
ThreadOutcome run_on_thread(std::size_t stack_size, const std::function<void()>& job);

// run_on_thread with its process-ending behaviour: a start failure prints its
// message and exits with 101; a builder failure prints the panic line and exits with 101.
void run_on_thread_or_exit(std::size_t stack_size, const std::function<void()>& job);

}  // namespace zavo::app
