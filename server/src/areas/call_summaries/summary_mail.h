#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "areas/outgoing_mail.h"
#include "store/clock.h"
#include "store/database.h"

namespace zavo::areas::call_summaries {

// The summary of one imported call (the calls area's stored record) for one recipient: who
// called, when, what they needed and how it ended, in a few plain lines. Nothing secret: only
// what the call's record says.
OutgoingMail summary_mail(std::string_view to, const nlohmann::json& call);

// Hands `send` the summaries the business asked for after an import of `calls`: for every
// recipient, for every call or only those that need a follow-up. `send` keeps them in this
// server's outbox; no e-mail leaves it. Returns how many were handed over.
int send_call_summaries(store::Connection& db, std::string_view organization_id,
                        std::span<const nlohmann::json> calls, const SendMail& send,
                        store::TimePoint now);

}  // namespace zavo::areas::call_summaries
