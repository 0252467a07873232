/*
 * Defines the tables behind the brand kit and hands them over with the routes as one area. An
 * organization has at most one kit row, while its pictures share one table, where seq gives the
 * order they were added. The partial unique index allows many photos but a single logo, so the old
 * logo's row must go before a new one is inserted.
 */
#include "areas/brand/brand_area.h"

#include "areas/brand/brand_routes.h"

namespace zavo::areas::brand {
namespace {

// Each step moves the tables one version on. A shipped step is never edited.
constexpr std::string_view kSchema[] = {
    R"sql(
CREATE TABLE brand_kits (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id),
  primary_colour TEXT NOT NULL,
  accent_colour TEXT NOT NULL,
  heading_font TEXT NOT NULL,
  body_font TEXT NOT NULL,
  tone TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE brand_pictures (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  organization_id TEXT NOT NULL REFERENCES organizations(id),
  kind TEXT NOT NULL CHECK (kind IN ('logo', 'photo', 'design')),
  label TEXT NOT NULL,
  media_type TEXT NOT NULL,
  created_at TEXT NOT NULL,
  content BLOB NOT NULL
);
CREATE INDEX brand_pictures_by_org ON brand_pictures (organization_id, kind, seq);
CREATE UNIQUE INDEX brand_pictures_one_logo ON brand_pictures (organization_id)
  WHERE kind = 'logo';
)sql",
};

}  // namespace

Area area() {
  return {"brand", kSchema, register_routes};
}

}  // namespace zavo::areas::brand
