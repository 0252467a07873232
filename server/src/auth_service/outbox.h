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
enum class OutboxReach { demo_accounts, everyone };

// {"messages": [...]}, newest first, optionally only those to one address. Without the outbox
// key only mail to demo accounts is read: other mail may carry a code that opens a real
// person's account.
nlohmann::json outbox_messages(store::Connection& db, OutboxReach reach,
                               const std::optional<std::string>& to);

}  // namespace zavo::auth_service
