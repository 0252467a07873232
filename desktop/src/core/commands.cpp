/*
 * Turns a command name and its JSON argument text into a call of the sign-in or payment code and a
 * reply. Names are compared in turn, and the two commands that take a url extract it before
 * anything else happens, so a bad argument has no side effect. Failures from any step travel on
 * unchanged, while successes become JSON text.
 */
#include "core/commands.hpp"

#include <nlohmann/json.hpp>

#include "core/attempt.hpp"
#include "core/google_sign_in.hpp"

namespace zavo::core {

namespace {

using Json = nlohmann::json;

const CommandResult NULL_RESULT{"null"};

// The string argument key of a command, decoded from the JSON argument object.
std::variant<std::string, Failure> string_argument(std::string_view command,
                                                   std::string_view arguments,
                                                   std::string_view key) {
  // Exceptions are switched off, so malformed text gives a discarded value that the next check
  // turns into a Failure. Empty text becomes an empty object and fails later, as a missing
  // argument.
  const Json parsed = arguments.empty() ? Json::object() : Json::parse(arguments, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Failure{"The arguments of the command " + std::string(command) +
                   " must be a JSON object."};
  }
  const auto found = parsed.find(key);
  if (found == parsed.end()) {
    return Failure{"The command " + std::string(command) + " needs the argument " +
                   std::string(key) + "."};
  }
  if (!found->is_string()) {
    return Failure{"The argument " + std::string(key) + " of the command " + std::string(command) +
                   " must be a string."};
  }
  return found->get<std::string>();
}

// A target is sent as a JSON string: /?code=1 goes out with quotes around it.
CommandReply to_reply(SignInOutcome outcome) {
  if (auto* failure = std::get_if<Failure>(&outcome)) {
    return std::move(*failure);
  }
  // Lossy decoding upstream makes the target valid UTF-8; replacing still guards the dump.
  return CommandResult{
      Json(std::get<std::string>(outcome)).dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

CommandDispatcher::CommandDispatcher(CommandServices services) : services_(std::move(services)) {}

void CommandDispatcher::dispatch(std::string_view name, std::string_view arguments,
                                 const Responder& respond) const {
  if (name == "cancel_google_sign_in") {
    // Succeeds even when no sign-in is running. A running one still answers through its own
    // responder.
    cancel_google_sign_in();
    respond(NULL_RESULT);
    return;
  }
  if (name == "open_payment") {
    auto url = string_argument(name, arguments, "url");
    if (auto* failure = std::get_if<Failure>(&url)) {
      respond(std::move(*failure));
      return;
    }
    // The opener is dereferenced before the address is checked, so it must not be null even for a
    // refused address.
    const auto failure =
        open_payment(std::get<std::string>(url), services_.payment_hosts, *services_.opener);
    respond(failure ? CommandReply{*failure} : CommandReply{NULL_RESULT});
    return;
  }
  if (name == "google_sign_in") {
    auto url = string_argument(name, arguments, "url");
    if (auto* failure = std::get_if<Failure>(&url)) {
      respond(std::move(*failure));
      return;
    }
    // The lambda copies respond, because the caller's reference may be gone when the worker thread
    // answers.
    google_sign_in(std::move(std::get<std::string>(url)), services_.auth_domain, services_.opener,
                   services_.receiver,
                   [respond](SignInOutcome outcome) { respond(to_reply(std::move(outcome))); });
    return;
  }
  respond(Failure{"The command " + std::string(name) + " was not found."});
}

}  // namespace zavo::core
