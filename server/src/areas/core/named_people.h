#pragma once

#include <string>
#include <vector>

#include "areas/core/core_snapshot.h"

namespace zavo::areas::core {

// The people in the business's records (callers, customers of quotes, invoices and bookings,
// those not to be contacted) whom the question's words name, by full name or by first name,
// case aside. When someone is named in full, only those named in full.
std::vector<std::string> people_named(const Snapshot& snapshot,
                                      const std::vector<std::string>& words);

// Whether the words name `person` by full name or by first name.
bool names_person(const std::vector<std::string>& words, const std::string& person);

}  // namespace zavo::areas::core
