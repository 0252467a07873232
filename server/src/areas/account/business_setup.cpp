/*
 * Writes the rows a new business starts with: the organization, its settings documents, its
 * connections and, through start_business, its first admin. Neither function opens a transaction,
 * so whether these writes land together is decided by the caller.
 */
#include "areas/account/business_setup.h"

#include "areas/account/member_records.h"
#include "areas/billing/plans.h"
#include "areas/business/business_details.h"
#include "areas/safety/safety_records.h"
#include "areas/setup/feature_list.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::areas::account {

std::string create_business(store::Connection& db, const NewBusiness& business,
                            store::TimePoint now) {
  const std::string id = business.id.empty() ? store::new_id("org") : business.id;
  // Goes first because org_settings rows refer to the organization by id.
  insert_organization(db, id, business.name, business.demo, now);
  store::write_org_setting(db, id, "policy", safety::default_policy());
  store::write_org_setting(db, id, "admin", safety::default_admin_status());
  store::write_org_setting(db, id, "business",
                           business::default_business_details(business.trade, business.area));
  store::write_org_setting(db, id, "features", setup::default_features());
  store::write_org_setting(db, id, "billing", billing::default_billing());
  for (const char* provider : {"quen", "tesh"}) {
    safety::insert_connection(db, id, provider);
  }
  return id;
}

std::string start_business(store::Connection& db, std::string_view user_id,
                           std::string_view owner_name, std::string_view email,
                           const std::string& business_name, store::TimePoint now, bool demo) {
  // Memberships refer to both a user and an organization, so both rows must be there before
  // add_member runs.
  ensure_user(db, user_id, owner_name, email, demo, now);
  // The empty id makes create_business draw a new one with the "org" prefix.
  const std::string organization_id = create_business(
      db, {.id = "", .name = business_name, .trade = "", .area = "", .demo = demo}, now);
  add_member(db, user_id, organization_id, "admin");
  return organization_id;
}

}  // namespace zavo::areas::account
