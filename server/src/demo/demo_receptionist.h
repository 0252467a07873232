#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::demo {

// The demo campaigns that the seeded start requests name.
inline constexpr std::string_view kWinterChecksCampaign = "qc_winter_checks";
inline constexpr std::string_view kGasChecksCampaign = "qc_gas_checks";
inline constexpr std::string_view kReturnToSportCampaign = "qc_return_to_sport";

// Each demo business's receptionist: a week of leads, call backs and calls, its campaigns, and a
// front desk half set up. Times are relative to `now`.
void add_harbourside_receptionist(store::Connection& db, store::TimePoint now);
void add_rimu_physio_receptionist(store::Connection& db, store::TimePoint now);

// Which products each demo business has: the receptionist run by ZAVO ONE for both, the office
// and Red Team accounts differing between them.
void add_demo_product_accounts(store::Connection& db);

}  // namespace zavo::demo
