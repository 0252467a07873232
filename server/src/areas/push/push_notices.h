#pragma once

#include <string>
#include <string_view>

#include "areas/push/push_kinds.h"
#include "areas/push_delivery.h"
#include "store/database.h"

namespace zavo::areas::push {

// What a phone shows: a lock screen is public, so a notice never names a customer or their
// number; it only says where in the console to look.
struct Notice {
  std::string title;
  std::string body;
  // A newer notice with the same tag replaces the older one on the phone.
  std::string tag;
  // The console page a tap opens.
  std::string url;
};

// The message's text as the console's service worker reads it.
std::string payload_of(const Notice& notice);

Notice test_notice();
// "2 drafts and 1 request are waiting for your OK."
Notice approvals_notice(int drafts, int requests);
// "A caller wants a call back", "3 callers want a call back".
Notice callbacks_notice(int callers);

// Hands `notice` to the background sender for every subscription in the business that asked for
// `kind`. Nothing waits for the push services and nothing fails when they can't be reached.
void tell_phones(store::Connection& db, const PushDelivery& push, std::string_view organization_id,
                 PushKind kind, const Notice& notice);

// After a new approval starts waiting: how many wait now, to those who asked about approvals.
void tell_waiting_approvals(store::Connection& db, const PushDelivery& push,
                            std::string_view organization_id);

}  // namespace zavo::areas::push
