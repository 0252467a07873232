#include "app/run.hpp"

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/context.hpp"
#include "app/context_thread.hpp"
#include "core/browser_opener.hpp"
#include "platform/gtk/shell.hpp"

namespace zavo::app {

void run() {
  std::optional<AppContext> context;
  run_on_thread_or_exit(kContextThreadStack, [&context] { context = build_context(); });
  platform::gtk::ShellServices services{
      .opener = std::make_shared<core::ProgramOpener>(),  // xdg-open
      .application_id = std::string(context->identity.identifier),
  };
  std::exit(platform::gtk::run_shell(*context, std::move(services)));
}

}  // namespace zavo::app
