#include "app/office_sweep.h"

#include <exception>

#include "areas/account/member_records.h"
#include "areas/approvals/approval_records.h"
#include "areas/area_list.h"
#include "areas/safety/safety_records.h"
#include "areas/workflows/workflow_engine.h"
#include "store/clock.h"

namespace zavo::app {
namespace {

// The office's audit records carry this where a request's id would be.
constexpr std::string_view kOfficeRequest = "req_office";

// Whether the business's data changed.
bool sweep_business(store::Connection& db, const std::string& organization_id,
                    const areas::PushDelivery& phones, const areas::ApprovedActions& actions) {
  if (areas::safety::admin_status(db, organization_id).value("paused", false)) {
    return false;
  }
  const auto now = store::now();
  const std::size_t moved =
      areas::workflows::advance_due(db, organization_id, now, kOfficeRequest, phones);
  const std::size_t expired =
      areas::approvals::expire_overdue(db, organization_id, now, kOfficeRequest, actions);
  return moved + expired > 0;
}

}  // namespace

std::vector<std::string> sweep_office(store::Store& store, const std::stop_token& stop,
                                      const areas::PushDelivery& phones) {
  std::vector<std::string> businesses;
  try {
    auto reader = store.reader();
    store::Transaction transaction(*reader);
    businesses = areas::account::business_ids(*reader);
  } catch (const store::StoreError& error) {
    return {std::string("office: cannot list the businesses: ") + error.what()};
  }
  const areas::ApprovedActions actions = areas::all_approved_actions();
  std::vector<std::string> problems;
  for (const auto& organization_id : businesses) {
    if (stop.stop_requested()) {
      break;
    }
    // One business's unreadable record must not keep the office from the others.
    try {
      auto writer = store.writer();
      store::Transaction transaction(*writer);
      // A pass that changed nothing rolls back, so the data generation, and what readers derived
      // from it, stays current.
      if (sweep_business(*writer, organization_id, phones, actions)) {
        transaction.commit();
      }
    } catch (const std::exception& error) {
      problems.push_back("office: " + organization_id + ": " + error.what());
    }
  }
  return problems;
}

}  // namespace zavo::app
