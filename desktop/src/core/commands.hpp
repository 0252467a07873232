#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core/browser_opener.hpp"
#include "core/failure.hpp"
#include "core/loopback_receiver.hpp"
#include "core/payment.hpp"

namespace zavo::core {

// A command's success value as JSON text ("null" for commands that return nothing).
struct CommandResult {
  std::string json;

  bool operator==(const CommandResult&) const = default;
};

using CommandReply = std::variant<CommandResult, Failure>;

// Called exactly once per command. open_payment, cancel_google_sign_in, argument errors and
// unknown names are answered on the dispatching thread before dispatch returns;
// google_sign_in may instead answer later from a worker thread.
using Responder = std::function<void(CommandReply)>;

struct CommandServices {
  std::shared_ptr<Opener> opener;
  PaymentHosts payment_hosts;
  std::string auth_domain;
  ReceiverSettings receiver;
};

// The page's three native commands: google_sign_in, cancel_google_sign_in, open_payment.
class CommandDispatcher {
 public:
  explicit CommandDispatcher(CommandServices services);

  // name is matched byte for byte; arguments is the JSON text of the argument object (an
  // empty text counts as no arguments).
  void dispatch(std::string_view name, std::string_view arguments, const Responder& respond) const;

 private:
  CommandServices services_;
};

}  // namespace zavo::core
