/*
 * Serves a business's policy, pause status and connections. The handlers that change something
 * read the current state first, refuse a change that would have no effect, then save and record an
 * audit event before they reply. Members may read, testing a connection takes operate access, and
 * pausing, resuming, revoking and reactivating take admin access. The organization comes from the
 * caller, not from the path or body.
 */
#include "areas/safety/safety_routes.h"

#include "areas/audit/audit_log.h"
#include "areas/safety/safety_records.h"
#include "areas/safety/usage_limits.h"
#include "http/json_body.h"

namespace zavo::areas::safety {
namespace {

using audit::record_event;
using auth::Access;
using http::Call;
using http::Reply;
using nlohmann::json;

// Becomes the one group in the connection routes, so path_part(1) is "quen" or "tesh" in their
// handlers and a path with another provider doesn't match.
constexpr const char* kProvider = "(quen|tesh)";

// Everything but "quen" is named Office, which holds while kProvider admits just these two. A
// third provider would need its own name here.
std::string connection_name(std::string_view provider) {
  return provider == "quen" ? "Phone" : "Office";
}

Reply policy(Call& call) {
  return Reply::ok(business_policy(call.db(), call.caller.organization_id));
}

json admin_record(const Call& call) {
  return admin_status(call.db(), call.caller.organization_id);
}

Reply show_admin_status(Call& call) {
  // This is a copy, so the fields added below go into the reply and not into the saved status.
  json status = admin_record(call);
  status["server_paused"] = false;
  status["usage_today"] = usage_today(call.db(), call.caller.organization_id, store::now());
  return Reply::ok(status);
}

Reply pause(Call& call) {
  // The reason is checked before the state, so a bad one gets its own reply even if the business
  // is already paused.
  http::BodyFields fields(call.body);
  const std::string reason = fields.required_text("reason", "The reason", 3, 300);
  if (fields.problem()) {
    return *fields.problem();
  }
  json admin = admin_record(call);
  // Refusing a second pause keeps the first one's time, name and reason from being overwritten.
  if (admin.value("paused", false)) {
    return Reply::fail(409, "This business is already paused.");
  }
  admin = {{"paused", true},
           {"paused_at", store::iso_utc(store::now())},
           {"paused_by", call.caller.display_name},
           {"paused_reason", reason}};
  save_admin_status(call.db(), call.caller.organization_id, admin);
  record_event(call, "admin.paused", call.caller.display_name + " paused the business: " + reason,
               {{"reason", reason}});
  return Reply::ok(admin);
}

Reply resume(Call& call) {
  if (!admin_record(call).value("paused", false)) {
    return Reply::fail(409, "This business is not paused.");
  }
  // Saving the defaults clears who paused the business, when and why; the reason was also put in
  // the audit event that pause() recorded.
  const json admin = default_admin_status();
  save_admin_status(call.db(), call.caller.organization_id, admin);
  record_event(call, "admin.resumed", call.caller.display_name + " resumed the business.");
  return Reply::ok(admin);
}

Reply connections(Call& call) {
  return Reply::ok({{"connections", load_connections(call.db(), call.caller.organization_id)}});
}

Reply test_connection(Call& call) {
  const std::string provider = call.path_part(1);
  const auto connection = find_connection(call.db(), call.caller.organization_id, provider);
  if (!connection) {
    return Reply::fail(404, "This business has no such connection.");
  }
  // The answer comes from the stored status alone, without contacting the provider. A revoked
  // connection therefore gives a normal reply with ok false, not an error.
  const bool ok = (*connection)["status"] == "active";
  record_event(call, "connection.tested",
               call.caller.display_name + " tested the " + connection_name(provider) +
                   " connection: " + (ok ? "it works." : "it is revoked."),
               {{"provider", provider}, {"ok", ok}});
  return Reply::ok({{"ok", ok}, {"provider", provider}});
}

// Revoking and reactivating share this path; active is the state wanted, not the present one.
Reply set_connection_status(Call& call, bool active) {
  const std::string provider = call.path_part(1);
  auto connection = find_connection(call.db(), call.caller.organization_id, provider);
  if (!connection) {
    return Reply::fail(404, "This business has no such connection.");
  }
  // Comes before the comparison below, so a built-in connection gets this reply whatever its
  // status.
  if ((*connection).value("built_in", false)) {
    return Reply::fail(409, "A built-in connection can't be revoked or reactivated.");
  }
  // Compares whether the connection is active with whether it should be. Revoking a revoked one
  // compares false with false and is refused; reactivating it compares false with true and goes
  // on.
  if (((*connection)["status"] == "active") == active) {
    return Reply::fail(
        409, active ? "That connection is already active." : "That connection is already revoked.");
  }
  (*connection)["status"] = active ? "active" : "revoked";
  save_connection(call.db(), call.caller.organization_id, *connection);
  record_event(call, active ? "connection.reactivated" : "connection.revoked",
               call.caller.display_name + (active ? " reactivated the " : " revoked the ") +
                   connection_name(provider) + " connection.",
               {{"provider", provider}});
  return Reply::ok(*connection);
}

}  // namespace

// The services go unused here; the parameter is there so the function fits the type that an Area
// holds.
void register_routes(http::Router& router, const AreaServices&) {
  const std::string connection = std::string("/v1/connections/") + kProvider;
  router.get("/v1/policy", Access::member, policy);
  router.get("/v1/admin/status", Access::member, show_admin_status);
  router.post("/v1/admin/pause", Access::admin, pause);
  router.post("/v1/admin/resume", Access::admin, resume);
  router.get("/v1/connections", Access::member, connections);
  router.post(connection + "/test", Access::operate, test_connection);
  // A handler takes only the call, so these lambdas fix the wanted state: the path decides it, and
  // the body isn't read.
  router.post(connection + "/revoke", Access::admin,
              [](Call& call) { return set_connection_status(call, false); });
  router.post(connection + "/reactivate", Access::admin,
              [](Call& call) { return set_connection_status(call, true); });
}

}  // namespace zavo::areas::safety
