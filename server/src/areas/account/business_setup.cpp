#include "areas/account/business_setup.h"

#include "areas/frame/business_details.h"
#include "areas/frame/feature_list.h"
#include "areas/frame/plans.h"
#include "areas/frame/safety_records.h"
#include "store/ids.h"
#include "store/org_settings.h"

namespace zavo::areas::account {

std::string create_business(store::Database& db, const NewBusiness& business,
                            store::TimePoint now) {
  const std::string id = business.id.empty() ? store::new_id("org") : business.id;
  db.prepare("INSERT INTO organizations (id, name, created_at) VALUES (?, ?, ?)")
      .bind_all(id, business.name, store::iso_utc(now))
      .run();
  store::write_org_setting(db, id, "policy", frame::default_policy());
  store::write_org_setting(db, id, "admin", frame::default_admin_status());
  store::write_org_setting(db, id, "business",
                           frame::default_business_details(business.trade, business.area));
  store::write_org_setting(db, id, "features", frame::default_features());
  store::write_org_setting(db, id, "billing", frame::default_billing());
  for (const char* provider : {"quen", "tesh"}) {
    frame::insert_connection(db, id, provider);
  }
  return id;
}

void add_member(store::Database& db, std::string_view user_id, std::string_view organization_id,
                std::string_view role) {
  db.prepare("INSERT INTO memberships (user_id, organization_id, role) VALUES (?, ?, ?)")
      .bind_all(user_id, organization_id, role)
      .run();
}

void ensure_user(store::Database& db, std::string_view user_id, std::string_view display_name,
                 std::string_view email, store::TimePoint now) {
  db.prepare(
        "INSERT INTO users (id, display_name, email, created_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (id) DO NOTHING")
      .bind_all(user_id, display_name, email, store::iso_utc(now))
      .run();
}

std::string start_business(store::Database& db, std::string_view user_id,
                           std::string_view owner_name, std::string_view email,
                           const std::string& business_name, store::TimePoint now) {
  ensure_user(db, user_id, owner_name, email, now);
  const std::string organization_id = create_business(db, {"", business_name, "", ""}, now);
  add_member(db, user_id, organization_id, "admin");
  return organization_id;
}

}  // namespace zavo::areas::account
