/*
 * Maps the arguments to a launch mode, or to a failure whose text names an argument it cannot
 * accept.
 */
#include "app/command_line.hpp"

#include <string>

namespace zavo::app {

std::variant<LaunchMode, core::Failure> read_command_line(std::span<const std::string_view> args) {
  if (args.empty()) {
    return LaunchMode::kStartShell;
  }
  if (args.size() == 1 && args[0] == "--quit") {
    return LaunchMode::kQuitRunningShell;
  }
  // args[1] exists here, because a lone "--quit" has already returned: "--quit now" names "now".
  const std::string_view unknown = args[0] == "--quit" ? args[1] : args[0];
  return core::Failure{"ZAVO ONE does not know the option \"" + std::string(unknown) +
                       "\". Use zavo-one, or zavo-one --quit to quit the running app."};
}

}  // namespace zavo::app
