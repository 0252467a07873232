#include "areas/products/products_area.h"

#include "areas/products/products_routes.h"

namespace zavo::areas::products {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE product_accounts (
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  product TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (organization_id, product)
);
CREATE TABLE product_link_codes (
  code_hash TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  organization_name TEXT NOT NULL,
  product TEXT NOT NULL,
  requested_by TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
)sql",
};

}  // namespace

Area area() {
  return {"products", kSchema, register_routes};
}

}  // namespace zavo::areas::products
