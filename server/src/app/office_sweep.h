#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "areas/push_delivery.h"
#include "store/database.h"

namespace zavo::app {

// One pass of the office's own work. Each business that is not paused gets one write transaction
// in which its due follow-up steps are written and its overdue approvals expire, each with its
// audit record; a paused business is left alone. New drafts are told to `phones`. Returns a
// sentence for each business the pass could not finish.
std::vector<std::string> sweep_office(store::Store& store, const std::stop_token& stop,
                                      const areas::PushDelivery& phones);

}  // namespace zavo::app
