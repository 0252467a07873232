/*
 * Builds three engagements, one running, one completed and one stopped, plus four scan results, as
 * JSON objects for a single business, then inserts them through the Red Team record functions. The
 * engagement builders start from new_engagement's defaults and fill in tests, targets and
 * authorisation. scan then reads its target out of the finished engagement object, so an
 * engagement has to be complete before a scan is built from it. Dates are offsets from the
 * caller's now, chosen so that creation, target verification, the test window and the scans follow
 * each other in a believable order.
 */
#include "demo/demo_redteam.h"

#include <nlohmann/json.hpp>

#include "areas/redteam/engagement_view.h"
#include "areas/redteam/redteam_records.h"
#include "demo/demo_people.h"
#include "store/ids.h"

namespace zavo::demo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using store::TimePoint;

// An exact 24 hours, not a calendar day, so offsets built from it keep the clock time of now in
// UTC.
constexpr auto kDay = 24h;
constexpr const char* kClient = "Harbourside Plumbing & Gas";
constexpr const char* kAuthorisedBy = "Mere Tawhiri";

// Takes the target by value and returns the stamped copy. A target that isn't passed through here
// keeps whatever new_target gave it, which is how the unverified ones are made.
json verified(json target, TimePoint at) {
  target["verified_at"] = store::iso_utc(at);
  return target;
}

// Starts every engagement at its most restrictive: no allowed tests, no targets, active testing
// off and no stop reason. A builder has to switch on what its engagement needs, so forgetting a
// field leaves it closed rather than open.
json new_engagement(std::string_view id, const char* name, const char* status, TimePoint created,
                    TimePoint starts, TimePoint ends, const char* reference) {
  return {{"id", id},
          {"name", name},
          {"status", status},
          {"created_at", store::iso_utc(created)},
          {"starts_at", store::iso_utc(starts)},
          {"ends_at", store::iso_utc(ends)},
          {"client_name", kClient},
          {"authorised_by_name", kAuthorisedBy},
          {"authorisation_reference", reference},
          {"stopped_reason", nullptr},
          {"allowed_tests", json::array()},
          {"active_testing_authorised", false},
          {"targets", json::array()}};
}

// Holds plain pointers, which is enough because the findings are string literals and scan copies
// their text into JSON.
struct DemoFinding {
  const char* severity;
  const char* title;
  const char* description;
  const char* recommendation;
};

// Builds a completed result with no error; a caller that wants another outcome changes the
// returned object before inserting it. target_id must belong to one of the engagement's targets,
// because the lookup result is dereferenced to copy the target's value.
json scan(const json& engagement, std::string_view target_id, const char* test_type,
          TimePoint created, TimePoint finished, std::initializer_list<DemoFinding> findings) {
  const auto* target = areas::redteam::find_target(engagement, target_id);
  json found = json::array();
  for (const auto& finding : findings) {
    // Finding and scan ids are new on each seeding, while the engagement and target ids are fixed
    // so that other demo records can name them. Findings keep the order in which they were passed.
    found.push_back({{"id", store::new_id("rtf")},
                     {"title", finding.title},
                     {"severity", finding.severity},
                     {"description", finding.description},
                     {"recommendation", finding.recommendation}});
  }
  return {{"id", store::new_id("rts")},
          {"engagement_id", engagement["id"]},
          {"target_id", target_id},
          {"target_value", (*target)["value"]},
          {"test_type", test_type},
          {"status", "completed"},
          {"created_at", store::iso_utc(created)},
          {"finished_at", store::iso_utc(finished)},
          {"error", nullptr},
          {"findings", std::move(found)}};
}

// The window opened 20 days ago and closes in 70, so now falls inside it and the active status
// fits the dates.
json website_check(TimePoint now) {
  auto website =
      new_engagement(kWebsiteCheckEngagement, "Website check 2026", "active", now - kDay * 22,
                     now - kDay * 20, now + kDay * 70, "HPG-RT-2026-01");
  website["allowed_tests"] = {"tls_config", "web_security", "dns_email_health", "content_exposure"};
  // The two verified targets were stamped about 18 days ago, after the window opened and before
  // their first scans at 17 and 16 days. The third is left unverified on purpose, and no scan in
  // add_scans uses it.
  website["targets"] = {
      verified(areas::redteam::new_target(kHarboursideSiteTarget, "harbourside.example.nz"),
               now - kDay * 18),
      verified(areas::redteam::new_target("rtt_harbourside_www", "www.harbourside.example.nz"),
               now - kDay * 18 + 2h),
      areas::redteam::new_target("rtt_harbourside_shop", "shop.harbourside.example.nz"),
  };
  return website;
}

// A closed window, from 60 to 40 days ago. Its target was verified 62 days ago, between creation
// at 64 and the start.
json booking_form_check(TimePoint now) {
  auto booking =
      new_engagement(kBookingFormEngagement, "Booking form check", "completed", now - kDay * 64,
                     now - kDay * 60, now - kDay * 40, "HPG-RT-2025-07");
  booking["allowed_tests"] = {"active_web_probes"};
  // The only engagement here that turns this on, matching the active probes it allows.
  booking["active_testing_authorised"] = true;
  booking["targets"] = {
      verified(areas::redteam::new_target(kBookingFormTarget, "bookings.harbourside.example.nz"),
               now - kDay * 62)};
  return booking;
}

// Stopped before it began: the window opens 14 days from now. That is why its target is unverified
// and it has no scans.
json staff_portal_test(TimePoint now) {
  auto portal = new_engagement("rte_staff_portal_test", "Staff portal test", "stopped",
                               now - kDay * 5, now + kDay * 14, now + kDay * 44, "HPG-RT-2026-02");
  portal["stopped_reason"] = "Paused by Mere while the portal moves to a new host.";
  // Two strings in braces still make an array. nlohmann::json builds an object only when every
  // element is itself a two-item array that starts with a string.
  portal["allowed_tests"] = {"external_exposure", "attack_surface"};
  portal["targets"] = {
      areas::redteam::new_target("rtt_staff_portal", "portal.harbourside.example.nz")};
  return portal;
}

void add_scans(store::Connection& db, std::string_view org, const json& website,
               const json& booking, TimePoint now) {
  using areas::redteam::insert_scan;
  // Each scan gets one start time, and its finish is an offset from it, so the two can't drift
  // apart when a date is changed.
  const TimePoint tls_at = now - kDay * 17;
  insert_scan(
      db, org,
      scan(website, kHarboursideSiteTarget, "tls_config", tls_at, tls_at + 12min,
           {{"low", "The site still accepts an older kind of encryption",
             "Your website still lets browsers connect with TLS 1.1, an old setting that modern "
             "browsers stopped using years ago.",
             "Ask your web host to switch off TLS 1.0 and 1.1. Nobody visiting your site will "
             "notice."},
            {"critical", "The website's security certificate runs out in 5 days",
             "When it runs out, browsers warn visitors that your site isn't safe, and most of "
             "them leave before booking a job.",
             "Ask your web host to renew the certificate today and to switch on automatic "
             "renewal so it can't happen again."},
            {"info", "The certificate comes from a trusted provider",
             "Your certificate is issued by Let's Encrypt, which every common browser trusts.",
             "Nothing to do."},
            {"high", "Visitors can still reach the site without encryption",
             "The site answers at http:// without moving visitors to the secure https:// "
             "address, so what someone types into your contact form could be read on public "
             "Wi-Fi.",
             "Ask your web host to send every http:// visit to the https:// address."},
            {"medium", "Browsers aren't told to always use the secure address",
             "Your site doesn't ask browsers to remember that it only works over https://, so a "
             "visitor's first visit can still be sent unprotected.",
             "Ask your web host to turn on HSTS (Strict-Transport-Security) once every page "
             "works over https://."}}));

  const TimePoint web_at = now - kDay * 16;
  insert_scan(db, org,
              scan(website, "rtt_harbourside_www", "web_security", web_at, web_at + 25min,
                   {{"medium", "Your contact form can be shown inside other websites",
                     "Another website could show your contact form inside its own page and "
                     "trick people into filling it in there.",
                     "Ask your web developer to add the frame-ancestors setting so only your own "
                     "site can show your pages."},
                    {"low", "The site tells everyone which server software it runs",
                     "Every reply names the web server and its version, which saves an attacker "
                     "a step when looking for known weaknesses.",
                     "Ask your web host to hide the server's version in its replies."}}));

  // The empty list gives a completed scan with an empty findings array, which shows a test that
  // found nothing. That differs from the failed probe below, which has no findings because it
  // didn't finish.
  const TimePoint dns_at = now - kDay * 10;
  insert_scan(db, org,
              scan(website, kHarboursideSiteTarget, "dns_email_health", dns_at, dns_at + 3min, {}));

  // 45 days ago lies inside the booking engagement's window of 60 to 40 days ago.
  const TimePoint probes_at = now - kDay * 45;
  auto probes =
      scan(booking, kBookingFormTarget, "active_web_probes", probes_at, probes_at + 9min, {});
  // scan marks its result completed with a null error, so both fields are replaced together.
  // finished_at stays at nine minutes after the start, the moment the test stopped.
  probes["status"] = "failed";
  probes["error"] =
      "The booking form stopped answering, so the test was stopped early. Nothing was changed.";
  insert_scan(db, org, probes);
}

}  // namespace

// Engagements are inserted before the scans that carry their ids. The website and booking objects
// are kept because add_scans looks up targets in them; the staff portal has no scans, so it is
// built in place.
void add_harbourside_red_team(store::Connection& db, TimePoint now) {
  const std::string_view org = kHarbourside;
  const json website = website_check(now);
  const json booking = booking_form_check(now);
  areas::redteam::insert_engagement(db, org, booking);
  areas::redteam::insert_engagement(db, org, website);
  areas::redteam::insert_engagement(db, org, staff_portal_test(now));
  add_scans(db, org, website, booking, now);
}

}  // namespace zavo::demo
