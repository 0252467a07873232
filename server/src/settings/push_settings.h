#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zavo::settings {

// How the server sends notifications to people's phones and browsers through their push
// services (Web Push).
struct PushSettings {
  // Who a push service can write to about this server's messages: a mailto: or https: address,
  // sent in every message's signed token.
  std::string contact = "mailto:help@zavo.one";
  // The most one delivery takes, from looking the push service up to its answer.
  std::chrono::milliseconds timeout{5000};
  // How long a push service keeps a message for a phone that is switched off.
  std::chrono::seconds time_to_live = std::chrono::hours(12);
  // Messages waiting for the background sender; more are dropped with a line in the log.
  std::size_t queue_limit = 200;
  // Tests only: a push address on a loopback address with this port, over plain http, is let
  // through the internal-address guard, so a local stand-in can play the push service. Never set
  // in a running server.
  std::optional<std::uint16_t> allow_loopback_port;
};

}  // namespace zavo::settings
