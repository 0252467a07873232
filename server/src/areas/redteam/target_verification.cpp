#include "areas/redteam/target_verification.h"

#include <algorithm>
#include <variant>

#include "areas/audit/audit_log.h"
#include "areas/redteam/engagement_lookup.h"
#include "areas/redteam/engagement_view.h"
#include "areas/redteam/redteam_account.h"
#include "areas/redteam/redteam_records.h"
#include "net/dns_txt.h"

namespace zavo::areas::redteam {
namespace {

using http::Call;
using http::Reply;
using nlohmann::json;

// What DNS is asked, read in the first transaction.
struct Check {
  std::string value;
  std::string txt_name;
  std::string txt_value;
};

// A staged call's steps hold no transaction between them, so each checks its caller again, as the
// router checks every other call's: an admin of a business with Red Team linked.
std::variant<EngagementTarget, Reply> admitted_target(Call& call) {
  if (auto refusal = http::identify_caller(call, auth::Access::admin)) {
    return *refusal;
  }
  if (auto refusal = refuse_unless_linked(call)) {
    return *refusal;
  }
  return find_engagement_target(call, call.path_part(1), call.path_part(2));
}

// The check to make, or the reply that makes it unneeded or impossible.
std::variant<Check, Reply> read_check(Call& call) {
  auto found = admitted_target(call);
  if (auto* refusal = std::get_if<Reply>(&found)) {
    return *refusal;
  }
  const json& target = std::get<EngagementTarget>(found).target;
  if (is_verified(target)) {
    return Reply::ok(target_view(target));
  }
  Check check{target.value("value", ""), "", ""};
  check.txt_name = txt_name(check.value);
  check.txt_value = txt_value(target.value("verification_token", ""));
  if (!net::is_dns_name(check.txt_name)) {
    return Reply::fail(422, check.value + " isn't a domain name DNS can look up.");
  }
  return check;
}

// Nothing when DNS holds the record; otherwise the reply that says why the target isn't verified.
std::optional<Reply> dns_refusal(const Check& check, const settings::DnsSettings& dns) {
  const auto found = net::lookup_txt(check.txt_name, dns.nameserver, dns.timeout);
  if (std::holds_alternative<net::TxtLookupFailed>(found)) {
    return Reply::fail(
        503, "DNS couldn't be asked about " + check.value + " just now. Try again in a minute.");
  }
  const auto* records = std::get_if<net::TxtRecords>(&found);
  if (records == nullptr ||
      std::find(records->begin(), records->end(), check.txt_value) == records->end()) {
    return Reply::fail(422, "The TXT record for " + check.value +
                                " wasn't found yet. DNS changes can take a while to show.");
  }
  return std::nullopt;
}

Reply mark_verified(Call& call, const Check& check) {
  auto found = admitted_target(call);
  if (auto* refusal = std::get_if<Reply>(&found)) {
    return *refusal;
  }
  auto& engagement = std::get<EngagementTarget>(found).engagement;
  json& target = *find_target(engagement, call.path_part(2));
  // Another request may have verified it meanwhile.
  if (is_verified(target)) {
    return Reply::ok(target_view(target));
  }
  // DNS was asked about the token read before; only that one proves anything.
  if (txt_value(target.value("verification_token", "")) != check.txt_value) {
    return Reply::fail(409, "The TXT record for " + check.value +
                                " changed while DNS was asked. Verify it again.");
  }
  target["verified_at"] = store::iso_utc(store::now());
  save_engagement(call.db(), call.caller.organization_id, engagement);
  audit::record_event(
      call, "redteam.target.verified",
      call.caller.display_name + " proved the business owns " + check.value +
          " with its DNS TXT record.",
      {{"engagement_id", engagement["id"]}, {"target_id", target["id"]}, {"value", check.value}});
  return Reply::ok(target_view(target));
}

}  // namespace

Reply verify_target(http::StagedCall& staged) {
  auto asked = staged.read(read_check);
  if (auto* reply = std::get_if<Reply>(&asked)) {
    return *reply;
  }
  const auto& check = std::get<Check>(asked);
  if (auto refusal = dns_refusal(check, staged.app.settings.dns)) {
    return *refusal;
  }
  return staged.write([&](Call& call) { return mark_verified(call, check); });
}

}  // namespace zavo::areas::redteam
