// Process start-up: build the application context on its own thread, then hand the
// main thread to the platform's event loop. Never returns.
#pragma once

namespace zavo::app {

[[noreturn]] void run();

}  // namespace zavo::app
