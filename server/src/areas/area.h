#pragma once

#include <span>
#include <string_view>

#include "areas/approved_action.h"
#include "areas/calls/call_source.h"
#include "areas/outgoing_mail.h"
#include "areas/push_delivery.h"
#include "http/router.h"
#include "jobs/job_runner.h"

namespace zavo::areas {

// What the areas are handed from above rather than reaching up for.
struct AreaServices {
  calls::CallSource call_source;
  SendMail send_mail;
  PushDelivery push;
  ApprovedActions approved_actions;
  // Long work (drafts, designs, chat replies) runs here, never on the request's worker.
  jobs::JobRunner& jobs;
};

// One area of the API: its name, the steps that make its tables (see store::Schema), and its
// routes. Each area's folder holds its routes, its records (the only place its SQL lives) and
// these steps.
struct Area {
  std::string_view name;
  std::span<const std::string_view> schema_steps;
  void (*register_routes)(http::Router& router, const AreaServices& services);
};

}  // namespace zavo::areas
