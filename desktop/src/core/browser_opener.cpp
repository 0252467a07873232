#include "core/browser_opener.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace zavo::core {

namespace {

// Resets what a child would otherwise inherit from whichever thread starts it: a blocked
// signal mask, and an ignored SIGPIPE that a script opener would keep.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The child's exit status is never looked at, but it must be collected so no zombie stays.
void reap_in_background(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until the shell exits; the browser still
    // opened, so the hand-off itself succeeded.
  }
}

}  // namespace

ProgramOpener::ProgramOpener(std::string program) : program_(std::move(program)) {}

bool ProgramOpener::start(std::string_view address) {
  // An argument vector cannot carry a NUL byte: the address would arrive cut short.
  if (address.find('\0') != std::string_view::npos) {
    return false;
  }
  std::string program = program_;
  std::string argument(address);
  char* const arguments[] = {program.data(), argument.data(), nullptr};
  const SpawnAttributes attributes;
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, attributes.get(), arguments, environ) != 0) {
    return false;
  }
  reap_in_background(child);
  return true;
}

std::optional<Failure> open_in_browser(Opener& opener, std::string_view address) {
  if (!opener.start(address)) {
    return Failure{std::string(COULD_NOT_OPEN_BROWSER)};
  }
  return std::nullopt;
}

}  // namespace zavo::core
