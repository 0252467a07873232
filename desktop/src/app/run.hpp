// Process start-up: read the command line; to start the shell, build the application context on
// its own thread, then hand the main thread to the platform's event loop. Never returns.
#pragma once

namespace zavo::app {

[[noreturn]] void run(int argc, char** argv);

}  // namespace zavo::app
