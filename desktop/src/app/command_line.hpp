// The program's command line: `zavo-one` starts the shell (or shows the running one's window),
// `zavo-one --quit` asks the running shell to quit.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "core/failure.hpp"

namespace zavo::app {

enum class LaunchMode {
  kStartShell,
  kQuitRunningShell,
};

// args without the program's name. Anything else than nothing or "--quit" is a failure whose
// text is shown as it is.
std::variant<LaunchMode, core::Failure> read_command_line(std::span<const std::string_view> args);

}  // namespace zavo::app
