#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "areas/push/push_kinds.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"
#include "webpush/push_sender.h"

namespace zavo::areas::push {

// The most browsers one person keeps subscribed in one business; a newer one pushes the oldest
// out, so no one can make every notice go out without end.
inline constexpr int kMaxSubscriptionsPerPerson = 10;

enum class Saved { added, kinds_changed, unchanged };

// Stores the person's subscription in the business, or replaces the one with the same endpoint.
Saved save_subscription(store::Connection& db, std::string_view user_id,
                        std::string_view organization_id, const webpush::Subscription& subscription,
                        const std::vector<PushKind>& kinds, store::TimePoint at);
// Whether the person had a subscription with that endpoint in the business.
bool remove_subscription(store::Connection& db, std::string_view user_id,
                         std::string_view organization_id, std::string_view endpoint);
std::optional<webpush::Subscription> find_subscription(store::Connection& db,
                                                       std::string_view user_id,
                                                       std::string_view organization_id,
                                                       std::string_view endpoint);
// Every subscription in the business that asked for `kind`, oldest first.
std::vector<webpush::Subscription> subscriptions_for(store::Connection& db,
                                                     std::string_view organization_id,
                                                     PushKind kind);
// The push service no longer knows the endpoint: whoever subscribed with it hears nothing more.
void forget_endpoint(store::Connection& db, std::string_view endpoint);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::push
