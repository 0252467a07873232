#include "areas/billing/billing_area.h"

#include "areas/billing/billing_routes.h"

namespace zavo::areas::billing {
namespace {

// Each step moves the tables one version on. A shipped step is never edited. The plan itself is
// kept with the business's settings ("billing").
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE payment_events (
  event_id TEXT PRIMARY KEY,
  received_at TEXT NOT NULL
);
)sql",
};

}  // namespace

Area area() {
  return {"billing", kSchema, register_routes};
}

}  // namespace zavo::areas::billing
