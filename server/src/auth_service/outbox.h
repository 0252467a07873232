#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::auth_service {

// This server sends no e-mail: messages go to an outbox that the developer and the tests read.
struct Mail {
  std::string to;
  std::string subject;
  std::string text;
  std::optional<std::string> code;
};

void send_mail(store::Connection& db, const Mail& mail, store::TimePoint now);
// {"messages": [...]} sent to demo accounts, newest first, optionally only those to one address.
// Mail to anyone else stays unread here: it may carry a code that opens a real person's account.
nlohmann::json demo_outbox_messages(store::Connection& db, const std::optional<std::string>& to);

}  // namespace zavo::auth_service
