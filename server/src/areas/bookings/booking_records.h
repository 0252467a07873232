#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "store/clock.h"
#include "store/database.h"
#include "store/hot_query.h"

namespace zavo::areas::bookings {

// Jobs callers booked with the receptionist, each a JSON document as the console reads it:
// {id, status ("requested", "confirmed" or "cancelled"), customer_name, job, starts_at (the
// business's own time with its offset, or null), duration_minutes (or null), said_time (the time
// as the caller said it), cancel_reason (or null), call_id (the receptionist call, or null),
// created}.

// Stores a new booking. Whatever `booking` leaves out starts as a fresh request: a new id,
// "requested", no time, length or reason, made `at`. Returns it complete.
nlohmann::json insert_booking(store::Connection& db, std::string_view organization_id,
                              nlohmann::json booking, store::TimePoint at = store::now());

// Requests first, newest first; then confirmed bookings, soonest first; then cancelled ones,
// newest first.
std::vector<nlohmann::json> load_bookings(store::Connection& db, std::string_view organization_id);
// The business's booking; nothing for another business's.
std::optional<nlohmann::json> find_booking(store::Connection& db, std::string_view organization_id,
                                           std::string_view booking_id);
void save_booking(store::Connection& db, std::string_view organization_id,
                  const nlohmann::json& booking);

// The reads above that the console's pages make, for checking how SQLite plans them.
store::HotQueries hot_queries();

}  // namespace zavo::areas::bookings
