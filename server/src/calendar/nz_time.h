#pragma once

#include <chrono>

#include "store/clock.h"

namespace zavo::calendar {

// New Zealand time, where the receptionist's businesses are: NZST (UTC+12), and NZDT (UTC+13)
// from 2 am on the last Sunday of September to 3 am on the first Sunday of April. The standard
// library of this toolchain has no time-zone database.
std::chrono::seconds nz_utc_offset(store::TimePoint at);
// The calendar day it is in New Zealand at that moment.
std::chrono::sys_days nz_day(store::TimePoint at);
// The moment a New Zealand calendar day begins.
store::TimePoint nz_day_start(std::chrono::sys_days day);

}  // namespace zavo::calendar
