#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "areas/calls/call_records.h"
#include "areas/calls/call_source.h"
#include "store/clock.h"

namespace zavo::demo {

// A call as it might come in, without its time and call number.
struct CallScript {
  const char* contact_name;  // nullptr: the caller gave no name
  const char* need;
  const char* outcome;
  const char* summary;
  bool urgent;
  bool returning_customer;
  bool asked_about_price;
  const char* channel;
  const char* draft_subject;
  const char* draft_content;
  const char* direction = "inbound";
};

areas::calls::NewCall to_new_call(const CallScript& script, std::string external_id,
                                  store::TimePoint at);

// The day of calls each demo business starts with, oldest first.
const std::vector<CallScript>& harbourside_day();
const std::vector<CallScript>& rimu_physio_day();

// New calls for an import: a few realistic calls for the business's trade (a physiotherapy clinic,
// or a trade business for any other trade).
std::vector<CallScript> calls_to_import(std::mt19937& random, std::string_view trade,
                                        std::size_t count);

// Imports without a phone provider: two or three of those calls, a few minutes apart up to now.
areas::calls::CallSource demo_call_source();

}  // namespace zavo::demo
