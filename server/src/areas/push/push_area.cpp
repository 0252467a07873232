#include "areas/push/push_area.h"

#include "areas/push/push_routes.h"

namespace zavo::areas::push {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE push_subscriptions (
  seq INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  endpoint TEXT NOT NULL,
  p256dh TEXT NOT NULL,
  auth TEXT NOT NULL,
  kinds TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (user_id, organization_id, endpoint)
);
CREATE INDEX push_subscriptions_by_org ON push_subscriptions (organization_id, seq);
CREATE INDEX push_subscriptions_by_endpoint ON push_subscriptions (endpoint);
)sql",
};

}  // namespace

Area area() {
  return {"push", kSchema, register_routes};
}

}  // namespace zavo::areas::push
