/*
 * Stores and reads a business's brand kit and pictures through the connection the caller passes
 * in. The kit is one brand_kits row per organization, while logos, photos and design pictures
 * share brand_pictures and are told apart by its kind column. Every statement is bound to an
 * organization id, so one business's id finds nothing of another's. No transaction is opened here:
 * a caller that checks a count before adding, or replaces the logo, must hold one around the
 * calls.
 */
#include "areas/brand/brand_records.h"

#include "store/ids.h"

namespace zavo::areas::brand {
namespace {

// load_brand_kit reads these columns by position, so their order here is part of its contract.
constexpr std::string_view kKitSql =
    "SELECT primary_colour, accent_colour, heading_font, body_font, tone FROM brand_kits "
    "WHERE organization_id = ?";
// Two fixed texts rather than an order built from a value.
constexpr std::string_view kNewestPicturesSql =
    "SELECT id, label FROM brand_pictures WHERE organization_id = ? AND kind = ? "
    "ORDER BY seq DESC";
constexpr std::string_view kOldestPicturesSql =
    "SELECT id, label FROM brand_pictures WHERE organization_id = ? AND kind = ? ORDER BY seq";
constexpr std::string_view kCountSql =
    "SELECT COUNT(*) FROM brand_pictures WHERE organization_id = ? AND kind = ?";
// SUM over no rows is NULL, which COALESCE turns into 0 for a business with no pictures of the
// kind.
constexpr std::string_view kBytesSql =
    "SELECT COALESCE(SUM(length(content)), 0) FROM brand_pictures "
    "WHERE organization_id = ? AND kind = ?";
constexpr std::string_view kLogoSql =
    "SELECT label, media_type, content FROM brand_pictures "
    "WHERE organization_id = ? AND kind = 'logo'";

// These words are the stored values of the kind column, so changing one would hide the rows
// already saved under it. 'logo' is also spelled out in kLogoSql and remove_logo.
std::string_view kind_name(PictureKind kind) {
  switch (kind) {
    case PictureKind::logo:
      return "logo";
    case PictureKind::photo:
      return "photo";
    case PictureKind::design:
      return "design";
  }
  // Reached only by a value outside the enumerators; it gives every path a return.
  return "photo";
}

}  // namespace

BrandKit load_brand_kit(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kKitSql);
  statement.bind_all(organization_id);
  if (!statement.step()) {
    return {};
  }
  // Filled by position in BrandKit's field order. All five are text, so two swapped columns would
  // still compile and show the wrong values.
  return {statement.text(0), statement.text(1), statement.text(2), statement.text(3),
          statement.text(4)};
}

void save_brand_kit(store::Connection& db, std::string_view organization_id, const BrandKit& kit,
                    store::TimePoint at) {
  // One statement both creates and updates the row. An update overwrites all five fields, so the
  // caller passes a whole kit, as save_kit does by laying its changes over the loaded one.
  db.prepare(
        "INSERT INTO brand_kits (organization_id, primary_colour, accent_colour, heading_font, "
        "body_font, tone, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (organization_id) DO UPDATE SET primary_colour = excluded.primary_colour, "
        "accent_colour = excluded.accent_colour, heading_font = excluded.heading_font, "
        "body_font = excluded.body_font, tone = excluded.tone, updated_at = excluded.updated_at")
      .bind_all(organization_id, kit.primary_colour, kit.accent_colour, kit.heading_font,
                kit.body_font, kit.tone, store::iso_utc(at))
      .run();
}

void add_picture(store::Connection& db, std::string_view organization_id,
                 const NewPicture& picture) {
  // The values follow the column list, not NewPicture's member order: created_at comes before
  // content. Limits on count and size are the caller's to check first.
  db.prepare(
        "INSERT INTO brand_pictures (id, organization_id, kind, label, media_type, created_at, "
        "content) VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(picture.id, organization_id, kind_name(picture.kind), picture.label,
                picture.media_type, store::iso_utc(picture.at), store::Blob{picture.content})
      .run();
}

std::optional<StoredPicture> find_picture(store::Connection& db, std::string_view organization_id,
                                          PictureKind kind, std::string_view id) {
  // The kind must match as well as the id: a photo's id asked for as a design finds nothing, which
  // is why show_design_picture asks twice.
  auto statement = db.prepare(
      "SELECT label, media_type, content FROM brand_pictures "
      "WHERE organization_id = ? AND kind = ? AND id = ?");
  statement.bind_all(organization_id, kind_name(kind), id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return StoredPicture{statement.text(0), statement.text(1), statement.blob(2)};
}

std::optional<std::string> remove_picture(store::Connection& db, std::string_view organization_id,
                                          PictureKind kind, std::string_view id) {
  // RETURNING hands back the label from the delete itself, so no separate read is needed
  // beforehand.
  auto statement = db.prepare(
      "DELETE FROM brand_pictures WHERE organization_id = ? AND kind = ? AND id = ? "
      "RETURNING label");
  statement.bind_all(organization_id, kind_name(kind), id);
  if (!statement.step()) {
    return std::nullopt;
  }
  // Taken before the statement moves on, because a column's value belongs to the current row.
  auto label = statement.text(0);
  statement.run();
  return label;
}

std::vector<PictureEntry> list_pictures(store::Connection& db, std::string_view organization_id,
                                        PictureKind kind) {
  auto statement =
      db.prepare(kind == PictureKind::design ? kNewestPicturesSql : kOldestPicturesSql);
  statement.bind_all(organization_id, kind_name(kind));
  std::vector<PictureEntry> pictures;
  while (statement.step()) {
    pictures.push_back({statement.text(0), statement.text(1)});
  }
  return pictures;
}

int count_pictures(store::Connection& db, std::string_view organization_id, PictureKind kind) {
  auto statement = db.prepare(kCountSql);
  statement.bind_all(organization_id, kind_name(kind));
  // COUNT without GROUP BY gives exactly one row, even for no pictures, so there is no empty case
  // to handle.
  statement.step();
  return static_cast<int>(statement.integer(0));
}

std::int64_t picture_bytes(store::Connection& db, std::string_view organization_id,
                           PictureKind kind) {
  // length() of a blob reads only its row's header, never the picture itself.
  auto statement = db.prepare(kBytesSql);
  statement.bind_all(organization_id, kind_name(kind));
  statement.step();
  return statement.integer(0);
}

void save_logo(store::Connection& db, std::string_view organization_id, std::string_view media_type,
               std::string_view content, store::TimePoint at) {
  // Deleting first keeps a single logo row, which find_logo relies on as it reads just one. If the
  // insert then fails, the old logo survives only when the caller's transaction rolls back.
  remove_logo(db, organization_id);
  add_picture(db, organization_id,
              {store::new_id("logo"), PictureKind::logo, "Logo", media_type, content, at});
}

std::optional<StoredPicture> find_logo(store::Connection& db, std::string_view organization_id) {
  auto statement = db.prepare(kLogoSql);
  statement.bind_all(organization_id);
  if (!statement.step()) {
    return std::nullopt;
  }
  return StoredPicture{statement.text(0), statement.text(1), statement.blob(2)};
}

bool remove_logo(store::Connection& db, std::string_view organization_id) {
  db.prepare("DELETE FROM brand_pictures WHERE organization_id = ? AND kind = 'logo'")
      .bind_all(organization_id)
      .run();
  // Reads the count left by the delete just above, so no other write may come between them.
  return db.changes() > 0;
}

store::HotQueries hot_queries() {
  return {{"brand.kit", std::string(kKitSql)},
          {"brand.designs", std::string(kNewestPicturesSql)},
          {"brand.photos", std::string(kOldestPicturesSql)},
          {"brand.count_pictures", std::string(kCountSql)},
          {"brand.picture_bytes", std::string(kBytesSql)},
          {"brand.logo", std::string(kLogoSql)}};
}

}  // namespace zavo::areas::brand
