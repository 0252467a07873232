#pragma once

#include <functional>
#include <string>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas {

// An e-mail an area sends. Where it goes is decided above the areas: this server's development
// outbox, for now.
struct OutgoingMail {
  std::string to;
  std::string subject;
  std::string text;
};

// Sends `mail` inside the caller's transaction, so that a rolled-back request sends nothing.
using SendMail = std::function<void(store::Connection&, const OutgoingMail&, store::TimePoint)>;

}  // namespace zavo::areas
