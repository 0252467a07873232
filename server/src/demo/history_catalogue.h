#pragma once

#include <random>
#include <string>
#include <vector>

#include "areas/calls/call_records.h"
#include "store/clock.h"

namespace zavo::demo {

// What an electrician's phone brings in over the years: callers, their jobs and what the
// receptionist made of each call, picked at random from fixed lists so that a seed repeats.

struct HistoryCaller {
  std::string name;  // empty: the caller gave no name
  std::string first_name;
  std::string phone;
  std::string suburb;
};

HistoryCaller pick_caller(std::mt19937& random);

// One call to the phone system, as it reports it, for `caller`.
areas::calls::NewCall pick_phone_call(std::mt19937& random, const HistoryCaller& caller,
                                      std::string external_id, store::TimePoint at);

// A job a receptionist call can be about.
struct HistoryJob {
  const char* name;
  const char* need;
  int minutes;
  long price_cents;
};

const HistoryJob& pick_job(std::mt19937& random);

}  // namespace zavo::demo
