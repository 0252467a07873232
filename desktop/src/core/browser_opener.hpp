#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/failure.hpp"

namespace zavo::core {

inline constexpr std::string_view COULD_NOT_OPEN_BROWSER = "Could not open your browser.";

// Hands an address to the system browser. Implementations must be safe to call from any
// thread: payments open on the main thread, Google sign-in on a worker thread.
class Opener {
 public:
  virtual ~Opener() = default;
  // True when the opener was started; what the browser then does is not observed.
  [[nodiscard]] virtual bool start(std::string_view address) = 0;
};

// Starts a program with the address as its only argument: no shell, no quoting, not waited
// for. The child is reaped in the background so that no zombie stays behind.
class ProgramOpener final : public Opener {
 public:
  static constexpr std::string_view XDG_OPEN = "/usr/bin/xdg-open";

  explicit ProgramOpener(std::string program = std::string(XDG_OPEN));
  [[nodiscard]] bool start(std::string_view address) override;

 private:
  std::string program_;
};

// Nothing on success, or "Could not open your browser." when the opener could not start.
[[nodiscard]] std::optional<Failure> open_in_browser(Opener& opener, std::string_view address);

}  // namespace zavo::core
