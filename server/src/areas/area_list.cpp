#include "areas/area_list.h"

#include "areas/account/account_area.h"
#include "areas/approvals/approvals_area.h"
#include "areas/audit/audit_area.h"
#include "areas/billing/billing_area.h"
#include "areas/billing/payment_stand_in.h"
#include "areas/bookings/bookings_area.h"
#include "areas/brand/brand_area.h"
#include "areas/business/business_area.h"
#include "areas/call_summaries/call_summaries_area.h"
#include "areas/calls/calls_area.h"
#include "areas/core/ai_stand_in.h"
#include "areas/core/core_area.h"
#include "areas/office/mission_start.h"
#include "areas/office/office_area.h"
#include "areas/phone_line/phone_line_area.h"
#include "areas/phone_line/provider_stand_in.h"
#include "areas/practice/practice_area.h"
#include "areas/products/products_area.h"
#include "areas/push/push_area.h"
#include "areas/quen/campaign_start.h"
#include "areas/quen/quen_area.h"
#include "areas/redteam/redteam_area.h"
#include "areas/redteam/scan_request.h"
#include "areas/safety/safety_area.h"
#include "areas/setup/setup_area.h"
#include "areas/today/today_area.h"
#include "areas/voices/voices_area.h"
#include "areas/workflows/workflows_area.h"

namespace zavo::areas {

// An area whose schema steps touch another area's tables has to come after that area here.
std::vector<Area> all_areas() {
  return {
      account::area(),    calls::area(),          approvals::area(), workflows::area(),
      safety::area(),     office::area(),         setup::area(),     audit::area(),
      business::area(),   billing::area(),        today::area(),     brand::area(),
      phone_line::area(), voices::area(),         products::area(),  quen::area(),
      bookings::area(),   call_summaries::area(), redteam::area(),   practice::area(),
      core::area(),       push::area(),
  };
}

// Lookup by kind stops at the first match, so each kind must be declared once.
ApprovedActions all_approved_actions() {
  return ApprovedActions({quen::campaign_start_action(), redteam::scan_request_action(),
                          office::mission_start_action()});
}

std::vector<http::StandIn> all_stand_ins() {
  return {billing::payment_stand_in(), phone_line::provider_stand_in(), core::ai_stand_in()};
}

}  // namespace zavo::areas
