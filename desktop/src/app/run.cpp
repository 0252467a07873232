/*
 * Chooses between telling a running shell to quit and starting a new one, and ends the process
 * with an exit code on each path. Starting builds the context first, on a separate thread, since
 * the services and the shell both need it.
 */
#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "core/browser_opener.hpp"
#include "platform/gtk/shell.hpp"

namespace zavo::app {

void run(int argc, char** argv) {
  // Skips the program name; with argc 0 the range is empty. The views point into argv.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto mode = read_command_line(args);
  if (const auto* failure = std::get_if<core::Failure>(&mode)) {
    std::fprintf(stderr, "%s\n", failure->text.c_str());
    std::exit(2);
  }
  if (std::get<LaunchMode>(mode) == LaunchMode::kQuitRunningShell) {
    // Needs neither the context nor a display.
    std::exit(platform::gtk::quit_running_shell(identity().identifier));
  }
  std::optional<AppContext> context;
  run_on_thread_or_exit(kContextThreadStack, [&context] { context = build_context(); });
  platform::gtk::ShellServices services{
      .opener = std::make_shared<core::ProgramOpener>(),  // xdg-open
      .application_id = std::string(context->identity.identifier),
  };
  std::exit(platform::gtk::run_shell(*context, std::move(services)));
}

}  // namespace zavo::app
