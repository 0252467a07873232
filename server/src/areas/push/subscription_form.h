#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "areas/push/push_kinds.h"
#include "http/reply.h"
#include "settings/push_settings.h"
#include "webpush/push_sender.h"

namespace zavo::areas::push {

struct SubscriptionForm {
  webpush::Subscription subscription;
  std::vector<PushKind> kinds;
};

// What the browser's PushSubscription gave, with the kinds the person chose: {endpoint, keys:
// {p256dh, auth}, kinds}. Without kinds, both. A 400 with a plain sentence when any of it can't be
// a subscription ZAVO ONE can send to.
std::variant<SubscriptionForm, http::Reply> read_subscription_form(
    const nlohmann::json& body, const settings::PushSettings& settings);

// The body's endpoint, for turning a subscription off or testing it: any text of a length an
// endpoint can have.
std::variant<std::string, http::Reply> read_endpoint_field(const nlohmann::json& body);

}  // namespace zavo::areas::push
