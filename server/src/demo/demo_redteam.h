#pragma once

#include <string_view>

#include "store/clock.h"
#include "store/database.h"

namespace zavo::demo {

// The demo Red Team records that the seeded test requests name.
inline constexpr std::string_view kWebsiteCheckEngagement = "rte_website_check_2026";
inline constexpr std::string_view kHarboursideSiteTarget = "rtt_harbourside_site";
inline constexpr std::string_view kBookingFormEngagement = "rte_booking_form_check";
inline constexpr std::string_view kBookingFormTarget = "rtt_booking_form";

// Harbourside's Red Team (Rimu Street Physio has none): a running website check with targets in
// every state of verification, a finished and a stopped engagement, and the results of four tests.
// Times are relative to `now`.
void add_harbourside_red_team(store::Connection& db, store::TimePoint now);

}  // namespace zavo::demo
